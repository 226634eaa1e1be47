#pragma once
/// \file
/// The registry of component classes the form reader knows: each class's name, parent class, factory
/// and property rows. Classes are known to the reader through it alone.
/// The library's classes are registered by one call, RegisterFormClasses (forms/FormClasses.h), which
/// the reader makes before it reads; a program registers its own (a form class of its own, say) with
/// RegisterComponentClass, or with a TComponentClassRegistrar in a .cpp the program links directly.
#include <functional>
#include <string>
#include <vector>

#include <zeltatray/base/Component.h>
#include <zeltatray/formreader/PropValue.h>
#include <zeltatray/formreader/ReaderContext.h>

namespace zelta {

/// A row of a class's table, type-erased: it casts Instance to the row's class without checking,
/// because the reader has checked the object against every class of its chain (IsInstance) before it
/// applies any row. Rows are made by TPropertyTable (PropertyTable.h), which checks at compile time
/// that each row belongs to a base of its class.
using TPropertySetter = std::function<void(TComponent& Instance, const TPropValue& Value, TReaderContext& Context)>;

/// One published property or event of a registered class, as the reader applies it.
struct TPropertyInfo {
    std::string Name;       ///< may be nested: "Font.Height", "Icon.Data"
    TPropertySetter Setter; ///< applies the stored value; raises EReadError for one it cannot apply
};

/// What the form reader knows of a class it may make or fill: its name, its parent class, its
/// factory and its published rows.
struct TComponentClassInfo {
    std::string ClassName;       ///< the class's name as a form text spells it ("TButton")
    std::string ParentClassName; ///< its properties are inherited; empty for none
    /// Makes an instance owned by Owner. Empty for a class that only serves as a root or a base.
    std::function<TComponent*(TComponent* Owner)> Factory;
    std::vector<TPropertyInfo> Properties; ///< in declared order
    /// Called for an object of this class read inside another one (the root for a top-level child),
    /// before its name and properties are set; the nearest class of the chain that has one places the
    /// object (TWinControl's places a control inside a control as its child). None: not placed.
    std::function<void(TComponent& Instance, TComponent& Enclosing)> SetParentComponent;
    /// Whether an object is of this class, so that the rows may be applied to it. A class with rows
    /// and without this check is refused by the reader.
    std::function<bool(const TComponent& Instance)> IsInstance;
};

/// Adds a class to the registry; a class of the same name is replaced.
void RegisterComponentClass(TComponentClassInfo Info);
/// The registered class of that name, or null.
const TComponentClassInfo* FindComponentClass(const std::string& ClassName);

/// Registers a class at static initialisation, for a program's own classes: only in an object file the
/// program links directly (a static library keeps an object file only when something refers to it).
struct TComponentClassRegistrar {
    /// Registers Info (see RegisterComponentClass).
    explicit TComponentClassRegistrar(TComponentClassInfo Info) { RegisterComponentClass(std::move(Info)); }
};

/// Calls Visit with a class and then its ancestors, nearest first, until Visit answers true. Bounded,
/// so a registration naming itself as parent cannot loop.
template <class Visit>
void ForEachInChain(const TComponentClassInfo* Info, Visit&& visit)
{
    for (int depth = 0; Info && depth < 64; ++depth) {
        if (visit(*Info))
            return;
        Info = Info->ParentClassName.empty() ? nullptr : FindComponentClass(Info->ParentClassName);
    }
}

/// The row of that name of a class or its nearest ancestor that has one; null when none has.
const TPropertyInfo* FindProperty(const TComponentClassInfo* Info, const std::string& Name);

} // namespace zelta
