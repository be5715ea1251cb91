// Xlib's input method, which the backends open for typed text (dead keys, Compose), reads
// the locale's whole Compose table at every start: some thousand rules, most of a start-up.
// Given a folder to keep the compiled table in, it reads that instead.
#pragma once

namespace plat {

// Points Xlib at the program's cache folder for compiled Compose tables, unless the user
// has named one (XCOMPOSECACHE). Only this process sees the setting: it starts no others.
void use_compose_cache();

}  // namespace plat
