#include <zeltatray/forms/FormReader.h>

#include <string>
#include <vector>

#include <zeltatray/formreader/FormRoot.h>
#include <zeltatray/forms/FormClasses.h>

namespace zelta {

namespace {

// The class of the root's properties: the one the text names, else the root's own class, else the
// one a form root names (a program's form class need not be registered).
const TComponentClassInfo* RootClass(TComponent* Root, const std::string& TextClassName)
{
    if (const TComponentClassInfo* info = FindComponentClass(TextClassName))
        return info;
    if (const TComponentClassInfo* info = FindComponentClass(Root->ClassName()))
        return info;
    if (auto* form = dynamic_cast<IFormRoot*>(Root))
        return FindComponentClass(form->RootClassName());
    return nullptr;
}

} // namespace

// Applies a parsed text to a root component. A friend of TReaderContext: it says which property is
// being applied and runs the deferred references.
class TFormTextReader {
public:
    explicit TFormTextReader(TComponent* Root) : root_(Root), context_(Root) { }

    void Read(const TObjectText& Text)
    {
        const TComponentClassInfo* rootClass = RootClass(root_, Text.ClassName);
        Check(Text, rootClass);
        CheckClass(*root_, rootClass, Text);

        root_->BeginLoading();
        if (root_->Name().empty())
            root_->SetName(Text.Name);
        ApplyProperties(*root_, Text, rootClass);
        ReadChildren(*root_, Text);

        // By index: a deferred action may defer another.
        for (size_t i = 0; i < context_.deferred_.size(); ++i) {
            const TReaderContext::TDeferred deferred = context_.deferred_[i];
            Guarded(deferred.Where, deferred.Action);
        }
        for (TComponent* component : read_)
            component->Loaded();
        root_->Loaded();
        if (auto* form = dynamic_cast<IFormRoot*>(root_))
            form->DoCreate();
    }

private:
    // Every class and property named in the text must be known before anything is made.
    static void Check(const TObjectText& Object, const TComponentClassInfo* Class)
    {
        for (const TPropertyText& property : Object.Properties)
            if (!FindProperty(Class, property.Name))
                throw EReadError("Property " + Object.Label() + "." + property.Name + " does not exist" +
                                 LineSuffix(property.Line));
        for (const TObjectText& child : Object.Children) {
            const TComponentClassInfo* childClass = FindComponentClass(child.ClassName);
            if (!childClass || !childClass->Factory)
                throw EReadError("Class " + child.ClassName + " not found" + LineSuffix(child.Line));
            Check(child, childClass);
        }
    }

    // The rows of a class cast the object without checking: the object must be of every class of
    // the chain whose rows may apply to it. Checked once per object, before any of its rows.
    static void CheckClass(const TComponent& Instance, const TComponentClassInfo* Class, const TObjectText& Object)
    {
        ForEachInChain(Class, [&](const TComponentClassInfo& cls) {
            const bool fits = cls.IsInstance ? cls.IsInstance(Instance) : cls.Properties.empty();
            if (!fits)
                throw EReadError(Object.Label() + " is a " + Instance.ClassName() + ", not a " + cls.ClassName +
                                 LineSuffix(Object.Line));
            return false;
        });
    }

    // Runs Action; a failure of ours becomes an EReadError saying where it happened.
    template <class Action>
    static void Guarded(const std::string& Where, Action&& action)
    {
        try {
            action();
        } catch (const Exception& e) {
            throw EReadError("Error reading " + Where + ": " + e.Message());
        }
    }

    void ApplyProperties(TComponent& Instance, const TObjectText& Object, const TComponentClassInfo* Class)
    {
        for (const TPropertyText& property : Object.Properties) {
            const TPropertyInfo* info = FindProperty(Class, property.Name);
            context_.where_ = Object.Label() + "." + property.Name + LineSuffix(property.Line);
            Guarded(context_.where_, [&] { info->Setter(Instance, property.Value, context_); });
        }
        context_.where_.clear();
    }

    void ReadChildren(TComponent& Enclosing, const TObjectText& Object)
    {
        for (const TObjectText& child : Object.Children) {
            const TComponentClassInfo* childClass = FindComponentClass(child.ClassName);
            const std::string where = child.Label() + LineSuffix(child.Line);
            if (!child.Name.empty() && root_->FindComponent(child.Name))
                throw EReadError("A component named " + child.Name + " already exists" + LineSuffix(child.Line));
            TComponent* instance = nullptr;
            Guarded(where, [&] { instance = childClass->Factory(root_); });
            instance->BeginLoading();
            read_.push_back(instance);
            CheckClass(*instance, childClass, child);
            Guarded(where, [&] {
                SetParentComponent(*childClass, *instance, Enclosing);
                instance->SetName(child.Name);
                if (auto* form = dynamic_cast<IFormRoot*>(root_); form && !child.Name.empty())
                    form->SetPublishedField(child.Name, instance);
            });
            ApplyProperties(*instance, child, childClass);
            ReadChildren(*instance, child);
        }
    }

    // The nearest class of the chain that says how its objects are placed inside another one does it
    // (a window control in its parent, a menu item in its menu); otherwise the object stays unplaced.
    static void SetParentComponent(const TComponentClassInfo& Class, TComponent& Instance, TComponent& Enclosing)
    {
        ForEachInChain(&Class, [&](const TComponentClassInfo& cls) {
            if (!cls.SetParentComponent)
                return false;
            cls.SetParentComponent(Instance, Enclosing);
            return true;
        });
    }

    TComponent* root_; // borrowed
    TReaderContext context_;
    std::vector<TComponent*> read_; // borrowed (owned by the root), in creation order
};

void ReadComponentText(TComponent* Root, const std::string& Text)
{
    RegisterFormClasses();
    const TObjectText tree = ParseFormText(Text);
    TFormTextReader(Root).Read(tree);
}

} // namespace zelta
