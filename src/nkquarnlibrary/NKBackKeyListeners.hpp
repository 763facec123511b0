#pragma once
// The back key goes to exactly one routine: the first of an ordered list.
// Contents put theirs at the front when they start and take it out when they
// deactivate, so the content started last answers; the home screen appends
// the quit confirmation at the end. While any lock tracker holds a lock, no
// listener is reached. One list per runtime.
#include <string>

#include "engine/core/Scope.hpp"
#include "engine/core/Value.hpp"

namespace NKBackKeyListeners {

// A routine without arguments; listed and removed by identity.
using Listener = nk::FunctionPtr;

// Positions count from 1; the default inserts at the front.
void insertBackKeyListener(const Listener& listener, long long index = 1);
// Removes the first occurrence; with no routine, empties the list.
void removeBackKeyListener(const Listener& listener = nullptr);
void addBackKeyListener(const Listener& listener);
// Inserts as above; the listener is taken out again when `scope` ends.
void insertBackKeyListener(nk::Scope& scope, const Listener& listener, long long index = 1);
void addHomeBackKeyListener();
void removeHomeBackKeyListener();
void addConfirmExit();
void removeConfirmExit();

// Trackers are any values; records, routines and objects are held weakly.
void lock(const nk::Value& tracker);
void unlock(const nk::Value& tracker);
bool isLocked();

// The routine that asks "Do you really want to quit?".
const Listener& quitConfirmation();
// The listed routines, front first.
nk::Values listeners();

// The key-event rule: true when the event is the back key and was taken.
bool dispatch(const std::string& phase, const std::string& keyName);

// The module's value: a record of its operations. The first load subscribes
// the dispatch to the platform's key events.
nk::Value moduleValue();

}  // namespace NKBackKeyListeners
