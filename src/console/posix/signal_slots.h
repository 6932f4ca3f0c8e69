// The signals the terminal takes over, each at a slot of its own: every signal whose default
// action ends the process, where the system has it, then SIGTSTP, SIGCONT, SIGTTOU, SIGTTIN
// and SIGWINCH, then the real-time signals. POSIX sets no bound on signal numbers (NSIG is not
// POSIX, and FreeBSD's signals go past its NSIG), so what is kept for each signal is sized by
// this table, not by the signals' numbers.
#pragma once

#include <cstddef>

namespace twaddle::signal_slots {

// Room for 32 fixed signals, then this many real-time ones.
inline constexpr std::size_t most_realtime = 64;
inline constexpr std::size_t count = 32 + most_realtime;

// The slot of a signal, or count if it has none.
std::size_t slot_of(int sig);

// The signal at a slot; 0 where the system has none there.
int signal_at(std::size_t slot);

} // namespace twaddle::signal_slots
