// SPDX-License-Identifier: MIT
#pragma once

// The operating-system services grouped under one name: the running program, the single instance, other
// processes, start at login and the program's version.
#include "ApplicationVersion.h"
#include "CurrentProcess.h"
#include "ProcessUtils.h"
#include "SingleInstance.h"
#include "SystemStartup.h"
