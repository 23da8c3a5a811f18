// SPDX-License-Identifier: MIT
#pragma once

// The file operations grouped under one name: known folders, bounded reads, atomic saves, copies of damaged
// files, the hand-over file and the settings file.
#include "AtomicWrite.h"
#include "KnownFolders.h"
#include "ReadRegularFile.h"
#include "RestoreFile.h"
#include "SetAside.h"
#include "SettingsFile.h"
