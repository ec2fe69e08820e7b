#pragma once
// A call posted to an object: the thread's event loop runs it after the events posted to the
// object before it, unless the object has gone by then (what QTimer::singleShot(0, object, …)
// and a queued QMetaObject::invokeMethod do), in a form that can be held back. While the
// windows' thread waits for a call of a window (qdl::runJobWait), a call posted to that window
// or to an object inside it is held and posted again once the wait is over, in the order the
// calls came. Qt's own queued calls cannot be held so: Qt neither copies their events nor keeps
// them once delivered, and QTimer::singleShot's timer belongs to no window. The program's windows
// therefore post their later work here; scripts/check-posted-calls refuses the others.

#include <QtCore/QObject>

#include <functional>

namespace qdl {

// For objects of the application's thread, whose events the application's filters see.
void postCall(QObject* receiver, std::function<void()> call);
// A call held and posted again: ahead of the calls posted since it first came, which it preceded.
void postCallAgain(QObject* receiver, std::function<void()> call);

// Asked for every posted call as it is about to run: true when it takes the call (moved out of
// `call`) to post it again later. Installed by the wait that holds the windows' calls; for the
// thread of the program's windows.
using PostedCallHold = std::function<bool(QObject* receiver, std::function<void()>& call)>;
// Returns the hold installed before.
PostedCallHold setPostedCallHold(PostedCallHold hold);

}  // namespace qdl
