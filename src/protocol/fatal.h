// The termination handler for fatal internal errors: an exception that
// nothing catches, a running thread's handle destroyed, a failed lock.
// It writes one line "FATAL <what happened>" to standard error and to the log
// and ends the process at once with FATAL_EXIT_STATUS. Status 1 is kept for a
// transposition table that cannot be allocated at start-up.
#pragma once

namespace tavlik {

constexpr int FATAL_EXIT_STATUS = 2;

// Installs the handler with std::set_terminate. Called first thing at start-up.
void installTerminationHandler();

}  // namespace tavlik
