// In-process modules: each product library, each built-in program, printer drivers and the named system
// modules register a descriptor in a process-wide catalogue; a session loads them by module name or by the
// module file that names them.
#ifndef ORVA_KERNEL_MODULE_H
#define ORVA_KERNEL_MODULE_H

#include <windows.h>

#include <string>

#include <orvamodule.h>

namespace orva::kernel {

// The descriptor of the module that an instance or module handle of the current session belongs to, or null.
const ModuleDescriptor* moduleDescriptorOf(HINSTANCE instanceOrModule);

// The module handle an instance or module handle of the current session belongs to, or 0.
HMODULE moduleHandleOf(HINSTANCE instanceOrModule);

// Loads a module into the current session by module name ("ORVAX"), file name ("ORVAX.DLL") or DOS path,
// as LoadLibrary does, counting one use; returns its module handle, or 0 with `error` set to the Win16 code
// (2 file not found, 3 path not found, 11 not a module we can run, 0 out of memory or refused by LibMain).
// A module whose file is missing from its drive does not load.
HMODULE loadModule(const char* nameOrFile, WORD& error);
// Drops one use of a module; the last one runs a library's WEP and unloads it.
void freeModule(HMODULE module);
// Starts a program module as a new task (the heart of WinExec): a new instance, the command tail and show
// command handed to its WinMain, which runs until its first yield before this returns. 0 with `error` set
// on failure. The module stays loaded while any instance runs.
HTASK startProgram(const char* nameOrFile, const std::string& commandTail, WORD showCommand, WORD& error);

}  // namespace orva::kernel

#endif
