// The form reader's classes of the forms layer: the component root, windowed controls, forms and
// buttons, with their published properties in declared order.
#include <zeltatray/forms/internal/ClassTables.h>

#include <string>

#include <zeltatray/base/Exceptions.h>
#include <zeltatray/controls/Forms.h>
#include <zeltatray/formreader/PropertyTable.h>

namespace zelta {

namespace {

TComponentClassInfo ComponentRootClass()
{
    return ComponentClass("TComponent", "", TPropertyTable<TComponent>().Property<&TComponent::SetTag>("Tag"));
}

TComponentClassInfo WinControlClass()
{
    TComponentClassInfo info = ComponentClass("TWinControl", "TComponent",
                                              TPropertyTable<TWinControl>()
                                                  .Property<&TWinControl::SetLeft>("Left")
                                                  .Property<&TWinControl::SetTop>("Top")
                                                  .Property<&TWinControl::SetWidth>("Width")
                                                  .Property<&TWinControl::SetHeight>("Height")
                                                  .Property<&TWinControl::SetCaption>("Caption")
                                                  .Property<&TWinControl::SetVisible>("Visible")
                                                  .Property<&TWinControl::SetTabOrder>("TabOrder"));
    // A control stored inside another control is its child window.
    info.SetParentComponent = [](TComponent& Instance, TComponent& Enclosing) {
        auto* control = dynamic_cast<TWinControl*>(&Instance);
        auto* parent = dynamic_cast<TWinControl*>(&Enclosing);
        if (control && parent)
            control->SetParent(parent);
    };
    return info;
}

TFormStyle ReadFormStyle(const TPropValue& Value)
{
    const std::string& name = Value.AsIdent();
    if (name == "fsNormal")
        return fsNormal;
    if (name == "fsMDIForm")
        return fsMDIForm;
    throw EReadError("Unsupported form style " + name);
}

TFont& FontOf(TForm& Form)
{
    return Form.Font();
}

TComponentClassInfo FormClass()
{
    TComponentClassInfo info = ComponentClass("TForm", "TWinControl",
                                              TPropertyTable<TForm>()
                                                  .Property<&TForm::SetClientWidth>("ClientWidth")
                                                  .Property<&TForm::SetClientHeight>("ClientHeight")
                                                  .Property<&TForm::SetColor, ReadColor>("Color")
                                                  .Nested("Font", FontOf, FontProperties())
                                                  .Property<&TForm::SetFormStyle, ReadFormStyle>("FormStyle")
                                                  .Property<&TForm::SetOldCreateOrder>("OldCreateOrder")
                                                  .Event<&TForm::OnCreate>("OnCreate")
                                                  .Property<&TForm::SetPixelsPerInch>("PixelsPerInch")
                                                  .Property<&TForm::SetScaled>("Scaled")
                                                  .Property<&TForm::SetTextHeight>("TextHeight"));
    info.Factory = MakeComponent<TForm>;
    return info;
}

TComponentClassInfo ButtonClass()
{
    TComponentClassInfo info =
        ComponentClass("TButton", "TWinControl", TPropertyTable<TButton>().Event<&TButton::OnClick>("OnClick"));
    info.Factory = MakeComponent<TButton>;
    return info;
}

} // namespace

void AddControlClasses(std::vector<TComponentClassInfo>& Classes)
{
    Classes.push_back(ComponentRootClass());
    Classes.push_back(WinControlClass());
    Classes.push_back(FormClass());
    Classes.push_back(ButtonClass());
}

} // namespace zelta
