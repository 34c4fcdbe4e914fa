#pragma once

// Binds every managed member implemented natively to its function, once, at runtime start, by
// running the registrations added below.
void RegisterAllInternalCalls();

// The binding files and modules (through the registration point) and test hosts add their
// internal calls here before the runtime starts; each callback runs once, in the order added.
using InternalCallRegistration = void (*)();
void AddModuleInternalCallRegistration(InternalCallRegistration registration);
void CallModuleInternalCallRegistrations();

// Managed booleans cross as one byte (MonoBoolean): any non-zero value is true, and results
// go back as exactly 0 or 1.
inline bool ScriptingBoolToBool(unsigned char value) { return value != 0; }
inline unsigned char BoolToScriptingBool(bool value) { return value ? 1 : 0; }
