#pragma once
// A system function that some of the systems the library runs on lack: looked up by name rather than
// imported, so that a program still starts where it is missing, and answering null there.
#include <windows.h>

#include <cassert>
#include <type_traits>
#include <utility>

namespace zelta {

// The full path of the system folder's copy of the DLL Module ("shcore.dll"): false when the system
// folder cannot be read or the path does not fit.
bool SystemModulePath(const wchar_t* Module, wchar_t (&Path)[MAX_PATH]);

// Name in the DLL Module: the copy already in the process, else the one in the system folder,
// loaded then and kept for the life of the process (as an imported one would be, so a function found
// here is never unloaded under a caller). Never a copy from the program's folder or the search path.
// Null when the DLL or the function is not there.
void (*FindSystemFunction(const wchar_t* Module, const char* Name))();
// Name (or an ordinal, as MAKEINTRESOURCEA gives it) in a module the caller holds loaded.
void (*FindModuleFunction(HMODULE Module, const char* Name))();

// One optional function, of the pointer type Fn (decltype(&Function) where the headers declare it),
// looked up when the object is made: a function-local static looks it up once. Converts to false and
// answers null where the system lacks it; calling it then is a broken precondition.
template <class Fn>
class TOptionalFunction {
    static_assert(std::is_pointer_v<Fn> && std::is_function_v<std::remove_pointer_t<Fn>>,
                  "TOptionalFunction takes a function pointer type");

public:
    // Name in the system DLL Module (see FindSystemFunction): the DLL is named once, here.
    TOptionalFunction(const wchar_t* Module, const char* Name) : function_(Typed(FindSystemFunction(Module, Name))) { }
    // Name in a module the caller holds loaded for as long as the function is used.
    TOptionalFunction(HMODULE Module, const char* Name) : function_(Typed(FindModuleFunction(Module, Name))) { }

    // Whether the system has the function.
    explicit operator bool() const { return function_ != nullptr; }
    // The function; null where the system lacks it.
    Fn get() const { return function_; }
    // Calls the function, which must be there.
    template <class... Args>
    decltype(auto) operator()(Args&&... Arguments) const
    {
        assert(function_ && "an optional function is called only where the system has it");
        return function_(std::forward<Args>(Arguments)...);
    }

private:
    // A pointer of no particular type converts to any function pointer type without a warning.
    static Fn Typed(void (*Found)()) { return reinterpret_cast<Fn>(Found); }

    Fn function_;
};

} // namespace zelta
