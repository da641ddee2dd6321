#pragma once

// The system's font configuration is read once per process, by the first font that is
// loaded, and reading it takes a good part of the start. It needs nothing of Qt, so the
// program starts reading it on a thread of its own as soon as it starts, and the window's
// set-up waits for it before it loads its first font.
namespace FontSetUp {

// Starts reading the configuration; does nothing where fontconfig is not in use.
void start();
// Returns once the configuration is read; at once when start() was not called.
void finish();

} // namespace FontSetUp
