// The one bound of every call on a server: its steps, taken for all ladders by one watchdog.

#include "platform/sql/CallLadder.h"

#include <gtest/gtest.h>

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
  stuck.Begin();
  auto stuckEvent = stuckCancelled.get_future();
  ASSERT_TRUE(came(stuckEvent));

  std::promise<void> boundedCancelled;
  db::CallLadder bounded({[&] { boundedCancelled.set_value(); }, {}, {}}, 1ms);
  bounded.Begin();
  auto boundedEvent = boundedCancelled.get_future();
  EXPECT_TRUE(came(boundedEvent)) << "the other call's bound fired";

  std::stop_source stop;
  std::promise<void> stoppedCancelled;
  db::CallLadder stopped({[&] { stoppedCancelled.set_value(); }, {}, {}}, 0ms, stop.get_token());
  stopped.Begin();
  auto stopReturned = std::async(std::launch::async, [&] { stop.request_stop(); });
  EXPECT_TRUE(came(stopReturned)) << "the stop returned to the window";
  auto stoppedEvent = stoppedCancelled.get_future();
  EXPECT_TRUE(came(stoppedEvent)) << "the stop cancelled its call";

  serverAnswers.count_down();
  EXPECT_TRUE(stopped.End());
  EXPECT_TRUE(bounded.End());
  EXPECT_TRUE(stuck.End());
}

}  // namespace test_call_ladder
