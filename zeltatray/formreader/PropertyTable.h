#pragma once
/// \file
/// A class's published properties and events, declared once as a typed table for the form reader:
///
///   TPropertyTable<TButton>()
///       .Property<&TWinControl::SetLeft>("Left")         the setter's parameter type picks the reading
///       .Property<&TForm::SetColor, ReadColor>("Color")  a type that is an alias names its reader
///       .Event<&TButton::OnClick>("OnClick")             bound to a root handler of the same signature
///       .Nested("Font", FontOf, FontProperties())         the rows of a sub-object, as Font.Name, ...
///
/// Each row is checked at compile time to belong to the table's class or a base of it, and
/// ComponentClass() adds the run-time check the reader makes once per object, before any row.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/formreader/ComponentClasses.h>
#include <zeltatray/formreader/GraphicsValues.h>
#include <zeltatray/graphics/Font.h>

namespace zelta {

/// How a stored value becomes a setter's argument, by the parameter's type. There is none for other
/// types: their rows name a reader.
template <class P>
struct TStoredValue;

/// A bool property: True or False.
template <>
struct TStoredValue<bool> {
    /// The stored value as a bool; EReadError for anything but True or False.
    static bool Read(const TPropValue& Value) { return Value.AsBool(); }
};

/// An int property: an integer of 32 bits.
template <>
struct TStoredValue<int> {
    /// The stored value as an int; EReadError for another kind or an out-of-range number.
    static int Read(const TPropValue& Value) { return Value.AsInteger(); }
};

/// An unsigned 32-bit property: 0 to 4294967295.
template <>
struct TStoredValue<uint32_t> {
    /// The stored value as a uint32_t; EReadError for another kind, or a negative or too large number.
    static uint32_t Read(const TPropValue& Value) { return Value.AsCardinal(); }
};

/// A text property, in the program's code page.
template <>
struct TStoredValue<std::string> {
    /// The stored string in the program's code page; EReadError for a character that code page lacks.
    static std::string Read(const TPropValue& Value) { return Value.AsAnsi(); }
};

/// A UTF-16 text property.
template <>
struct TStoredValue<std::wstring> {
    /// The stored string in UTF-16; EReadError for another kind.
    static std::wstring Read(const TPropValue& Value) { return Value.AsWide(); }
};

// Readers for types that are aliases of plain integers, named in their rows: GraphicsValues.h.

namespace detail {

template <class>
struct TSetterOf;
template <class C, class R, class P>
struct TSetterOf<R (C::*)(P)> {
    using Class = C;
    using Param = std::remove_cvref_t<P>;
};

template <class>
struct TEventOf;
template <class C, class Sig>
struct TEventOf<std::function<Sig> C::*> {
    using Class = C;
    using Signature = Sig;
};

} // namespace detail

/// The published properties and events of class T, one row each, in the order a form text may
/// store them; the setter is named once and its parameter type picks the reading.
template <class T>
class TPropertyTable {
public:
    /// How a row applies a stored value to an instance; raises EReadError for a value it cannot apply.
    using TApply = std::function<void(T& Instance, const TPropValue& Value, TReaderContext& Context)>;
    /// One published property or event: its stored name and how it is applied.
    struct TRow {
        std::string Name; ///< the name a form text stores it under ("Caption", "Font.Height")
        TApply Apply;     ///< applies the stored value to an instance
    };

    /// A property written through Setter, a member function of T or of a base with one parameter.
    /// The parameter's type picks the reading, or Read (a function of the stored value) when given.
    /// A pointer to a component names another component of the form: it is found and set once every
    /// component of the text exists.
    template <auto Setter, auto Read = nullptr>
    TPropertyTable& Property(std::string Name)
    {
        using S = detail::TSetterOf<decltype(Setter)>;
        using P = typename S::Param;
        static_assert(std::is_base_of_v<typename S::Class, T>, "a row sets a property of the table's class");
        if constexpr (!std::is_null_pointer_v<decltype(Read)>) {
            return Add(std::move(Name),
                       [](T& instance, const TPropValue& v, TReaderContext&) { (instance.*Setter)(Read(v)); });
        } else if constexpr (std::is_pointer_v<P> && std::is_base_of_v<TComponent, std::remove_pointer_t<P>>) {
            return Add(Name, [Name](T& instance, const TPropValue& v, TReaderContext& context) {
                std::string target = v.AsIdent();
                context.DeferReference([&instance, &context, Name, target] {
                    auto* found = dynamic_cast<P>(context.FindComponent(target));
                    if (!found)
                        throw EReadError("Invalid property value for " + Name + ": " + target);
                    (instance.*Setter)(found);
                });
            });
        } else {
            return Add(std::move(Name), [](T& instance, const TPropValue& v, TReaderContext&) {
                (instance.*Setter)(TStoredValue<P>::Read(v));
            });
        }
    }

    /// An event (a std::function member of T or of a base), bound to the root's published handler of
    /// the stored name, which must have the event's signature.
    template <auto Member>
    TPropertyTable& Event(std::string Name)
    {
        using E = detail::TEventOf<decltype(Member)>;
        static_assert(std::is_base_of_v<typename E::Class, T>, "a row sets an event of the table's class");
        return Add(std::move(Name), [](T& instance, const TPropValue& v, TReaderContext& context) {
            instance.*Member = context.template Handler<typename E::Signature>(v.AsIdent());
        });
    }

    /// The rows of a sub-object that Get (T&) -> S& reaches, each named Prefix.Row.
    template <class S, class Get>
    TPropertyTable& Nested(const std::string& Prefix, Get get, const TPropertyTable<S>& Rows)
    {
        for (const auto& row : Rows.Rows())
            Add(Prefix + "." + row.Name,
                [get, apply = row.Apply](T& instance, const TPropValue& v, TReaderContext& context) {
                    apply(get(instance), v, context);
                });
        return *this;
    }

    /// A row that is more than a setter call.
    TPropertyTable& Custom(std::string Name, TApply Apply) { return Add(std::move(Name), std::move(Apply)); }

    /// A value a designer stores that means nothing at run time.
    TPropertyTable& Ignored(std::string Name)
    {
        return Add(std::move(Name), [](T&, const TPropValue&, TReaderContext&) {});
    }

    /// The rows, in the order they were added.
    const std::vector<TRow>& Rows() const { return rows_; }

private:
    template <class U>
    friend class TPropertyTable;

    TPropertyTable& Add(std::string Name, TApply Apply)
    {
        rows_.push_back(TRow{std::move(Name), std::move(Apply)});
        return *this;
    }

    std::vector<TRow> rows_;
};

/// The reader's view of class T: its rows, and the check that an object is a T, which the reader
/// makes before it applies any of them (the rows then cast without checking).
template <class T>
TComponentClassInfo ComponentClass(std::string ClassName, std::string ParentClassName,
                                   const TPropertyTable<T>& Table = TPropertyTable<T>())
{
    static_assert(std::is_base_of_v<TComponent, T>, "the reader reads components");
    TComponentClassInfo info;
    info.ClassName = std::move(ClassName);
    info.ParentClassName = std::move(ParentClassName);
    info.IsInstance = [](const TComponent& instance) {
        if constexpr (std::is_same_v<T, TComponent>)
            return true; // every object the reader sees is one
        else
            return dynamic_cast<const T*>(&instance) != nullptr;
    };
    for (const auto& row : Table.Rows())
        info.Properties.push_back(TPropertyInfo{
            row.Name, [apply = row.Apply](TComponent& instance, const TPropValue& v, TReaderContext& context) {
                apply(static_cast<T&>(instance), v, context);
            }});
    return info;
}

/// The factory of a class that a form text may make.
template <class T>
TComponent* MakeComponent(TComponent* Owner)
{
    return new T(Owner);
}

/// The rows of a font, shared by every class that publishes one.
TPropertyTable<TFont> FontProperties();

} // namespace zelta
