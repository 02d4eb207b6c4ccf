// Between the two halves of the Linux platform: what fork.cpp asks of the watches (folders.cpp).
#pragma once

namespace pf::platform {

// In the child of a fork: closes the child's copy of the watches' descriptor, so that the child
// reads none of the parent's events and makes its own at its first watch. The parent's watches
// stay: the child ends none (an ended watch is gone for every process that shares the descriptor).
void ForgetWatchesInChild();

}  // namespace pf::platform
