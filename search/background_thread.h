// The look-ahead's helpers work ahead of a run that never waits for them, so they may take only
// processor time that no other thread wants: a core of their own on a quiet machine, none that
// the run, the window system or another program could use. Internal to `search`.
#pragma once

namespace perfect {

// Names the calling thread `name` (at most 15 characters, as top -H shows it) and puts it in the
// system's lowest scheduling class; where the system offers neither, leaves the thread as it is.
void become_background_thread(const char* name);

} // namespace perfect
