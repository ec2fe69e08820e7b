// The one bound of every call on a server: its steps, taken for all ladders by one watchdog.

#include "platform/sql/CallLadder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <stop_token>

namespace test_call_ladder {

using namespace std::chrono_literals;

// Whether `event` came before the bound of a hang.
bool came(std::future<void>& event) { return event.wait_for(20s) == std::future_status::ready; }

// A cancel that waits on a server which stopped reading its socket keeps neither another call's
// bound nor the operator's "Abbrechen" waiting.
TEST(CallLadder, ACancelWaitingOnTheServerKeepsNoOtherLadderWaiting) {
  std::latch serverAnswers(1);
  std::promise<void> stuckCancelled;
  db::CallLadder stuck({[&] {
                          stuckCancelled.set_value();
                          serverAnswers.wait();
                        },
                        {},
                        {}},
                       1ms);
  db::CallLadder::Flight stuckFlight(&stuck);
  auto stuckEvent = stuckCancelled.get_future();
  ASSERT_TRUE(came(stuckEvent));

  std::promise<void> boundedCancelled;
  db::CallLadder bounded({[&] { boundedCancelled.set_value(); }, {}, {}}, 1ms);
  db::CallLadder::Flight boundedFlight(&bounded);
  auto boundedEvent = boundedCancelled.get_future();
  EXPECT_TRUE(came(boundedEvent)) << "the other call's bound fired";

  std::stop_source stop;
  std::promise<void> stoppedCancelled;
  db::CallLadder stopped({[&] { stoppedCancelled.set_value(); }, {}, {}}, 0ms, stop.get_token());
  db::CallLadder::Flight stoppedFlight(&stopped);
  auto stopReturned = std::async(std::launch::async, [&] { stop.request_stop(); });
  EXPECT_TRUE(came(stopReturned)) << "the stop returned to the window";
  auto stoppedEvent = stoppedCancelled.get_future();
  EXPECT_TRUE(came(stoppedEvent)) << "the stop cancelled its call";

  serverAnswers.count_down();
  EXPECT_TRUE(stoppedFlight.End());
  EXPECT_TRUE(boundedFlight.End());
  EXPECT_TRUE(stuckFlight.End());
}

// The operator's "Abbrechen" in a call's wait window stops that flight at once, and no other:
// neither one begun after it nor, without a flight, the next one.
TEST(CallLadder, AStoppedFlightIsCancelledAndTheNextRuns) {
  std::atomic<int> cancels = 0;
  std::promise<void> cancelled;
  db::CallLadder ladder({[&] {
                           if (++cancels == 1) cancelled.set_value();
                         },
                         {},
                         {}},
                        0ms);
  const auto runsThrough = [&ladder] {
    db::CallLadder::Flight flight(&ladder);
    db::CallLadder::PassTime(1h);
    return !flight.End();
  };
  ladder.StopFlight();  // no flight: nothing to stop
  EXPECT_TRUE(runsThrough()) << "a stop made between flights cancelled the next";
  db::CallLadder::Flight flight(&ladder);
  ladder.StopFlight();
  auto event = cancelled.get_future();
  ASSERT_TRUE(came(event)) << "the flight was not cancelled";
  EXPECT_TRUE(flight.End());
  EXPECT_TRUE(runsThrough()) << "the flight after the stopped one was cancelled";
  EXPECT_EQ(cancels.load(), 1);
}

}  // namespace test_call_ladder
