// SPDX-License-Identifier: MIT
#pragma once

// The preferences that came after the first fourteen members of settings.json. They are written after those, in
// the order of this table, every one of them every time; a file without one of them reads its default, so files
// of earlier versions read unchanged and the first fourteen keep their form and order. A new preference is one
// line here, at the end: its type, its name (as in the file) and its default. The record, the writer and the
// reader all follow this table, and the user guide lists it.
#define CHIMORA_ADDED_SETTINGS(X)                                                                                      \
    /* Closing the window leaves the program in the tray, where it goes on sounding alerts. */                         \
    X(bool, KeepRunningWhenClosed, true)                                                                               \
    /* The user has been told once that closing the window leaves the program running. */                              \
    X(bool, KeepRunningNoticeShown, false)
