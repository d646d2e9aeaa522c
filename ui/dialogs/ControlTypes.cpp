// The framework's control types: what each Type of a layout builds from
// the control's section (docs/UiLayouts.md lists the keys).

#include "ui/dialogs/ControlTypes.h"

#include "app/IniFile.h"
#include "display/Display.h"
#include "ui/DlgTextPane.h"
#include "ui/IniValues.h"
#include "ui/controls/Button.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/EditPane.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/PicturePane.h"
#include "ui/controls/Slider.h"
#include "ui/controls/SmoothScroll.h"
#include "ui/controls/Spin.h"
#include "ui/controls/TableControl.h"
#include "ui/dialogs/Dialog.h"

namespace {

// Null without a dialog. BuildStatic uses spec.dialog directly as well, so it needs a real one.
CDisplay *DisplayOf(const ControlSpec &spec) { return spec.dialog ? spec.dialog->Display() : nullptr; }

// Turns position and size into edges: 10, 20 with a size of 100 by 30 becomes 10, 20, 110, 50.
DisplayRect RectOf(const ControlSpec &spec)
{
    return DisplayRect{spec.x, spec.y, spec.x + spec.width, spec.y + spec.height};
}

// Serves both button types. A radio button gets its group, -1 when the key is absent; a plain
// button can instead ask to be the dialog's default. As with the other builders, the new control
// passes to the caller in the result.
BuiltControl BuildButton(const ControlSpec &spec, bool radio)
{
    auto *button = new CButton(DisplayOf(spec), spec.ini, spec.section.c_str());
    // The constructor is given no position, so the button is moved into place afterwards.
    button->MoveTo(spec.x, spec.y);
    BuiltControl built{button, CDialog::kKindButton};
    if (radio) {
        button->SetRadio(1);
        built.group = spec.ini->GetInt(spec.section.c_str(), "Group", -1);
    } else {
        built.makeDefault = spec.ini->GetInt(spec.section.c_str(), "Default", 0) != 0;
    }
    return built;
}

BuiltControl BuildStatic(const ControlSpec &spec)
{
    CDisplay *display = DisplayOf(spec);
    std::string section = spec.section;
    // In a message box the text comes from the dialog and not from the layout, and the shadow is
    // left off.
    const bool messageBox = spec.dialog->Id() == kMessageBoxId && spec.dialogText;
    std::string text = messageBox ? ResolveStringRef(spec.dialogText) : IniText(spec.ini, section.c_str(), "Text");
    std::string style = spec.ini->GetString(section.c_str(), "Style", "StaticText");
    int shadow = messageBox ? 0 : spec.ini->GetInt(section.c_str(), "Shadow", 0);
    // Styles live in the layout's INI or, failing that, in the application's.
    CIniFile *styleIni = spec.ini->GetValue(style.c_str(), "Font") ? spec.ini : display->AppIni();
    auto *pane = new CDlgTextPane(display, spec.x, spec.y, spec.x + spec.width, spec.y + spec.height, 0, spec.id);
    pane->LoadFromIniAndWrap(text.c_str(), styleIni, style.c_str(), shadow);
    if (messageBox) {
        // The message's own height: the wrapped text plus 3 pixels.
        int height = pane->MeasureText() + 3;
        delete pane;
        pane = new CDlgTextPane(display, spec.x, spec.y, spec.x + spec.width, spec.y + height, 0, spec.id);
        pane->LoadFromIniAndWrap(text.c_str(), styleIni, style.c_str(), 0);
    }
    pane->SetText(text.c_str());
    CIniFile *user = display->GetUserIni();
    // A switch in the user's INI that puts grey, 0x808080, behind each static text, which makes
    // the extent of the panes visible.
    if (user && user->GetInt("TestFeatures", "ShowTextBgnd", 0) == 1)
        pane->SetBackground(8421504, 8421504);
    return {pane, CDialog::kKindStatic};
}

BuiltControl BuildEdit(const ControlSpec &spec)
{
    auto *edit = new CEditPane(DisplayOf(spec), spec.x, spec.y, spec.x + spec.width, spec.y + spec.height, 0, spec.id);
    // When loading fails, the builder deletes its own control and returns an empty result, so the
    // caller has nothing to clean up. The builders below that can fail do the same.
    if (!edit->LoadFromIni(spec.section.c_str(), spec.ini)) {
        delete edit;
        return {};
    }
    return {edit, CDialog::kKindEdit};
}

// The colour keys lists and combo boxes share.
void ConfigureList(CListControl *list, const ControlSpec &spec)
{
    const char *s = spec.section.c_str();
    // The first column takes the full width of the control; a list with more columns has to set
    // their widths later, as the gallery does.
    list->SetColumnWidth(0, spec.width);
    // The fourth number of each default is the alpha: without the keys, both highlights are half
    // transparent and the background, at 0, is not seen.
    IniColor hover = ReadIniColor(spec.ini, s, "HLColor", {0, 0, 0, 128});
    list->SetHighlightColor(hover.Value(), hover.alpha);
    IniColor selected = ReadIniColor(spec.ini, s, "SelectedHLColor", {0, 0, 255, 128});
    list->SetSelectedColor(selected.Value(), selected.alpha);
    IniColor bg = ReadIniColor(spec.ini, s, "BgColor", {0, 0, 0, 0});
    list->SetBgColor(bg.Value(), bg.alpha);
    // The border has no default: without the key no border colour is set at all.
    if (spec.ini->GetValue(s, "BorderColor"))
        list->SetBorderColor(ReadIniColor(spec.ini, s, "BorderColor", {0, 0, 0, 255}).Value());
}

BuiltControl BuildList(const ControlSpec &spec)
{
    auto *list = new CListControl(DisplayOf(spec), RectOf(spec));
    list->SetLineHeight(spec.ini->GetInt(spec.section.c_str(), "LineHeight", 14));
    ConfigureList(list, spec);
    // The rows are laid out last, once line height and column width are known.
    list->LayoutRows();
    return {list, CDialog::kKindList};
}

BuiltControl BuildCombo(const ControlSpec &spec)
{
    auto *combo = new CComboBox(DisplayOf(spec), RectOf(spec));
    // Fixed at 14 here, whereas a plain list reads LineHeight and only falls back to 14.
    combo->SetLineHeight(14);
    ConfigureList(combo, spec);
    const char *s = spec.section.c_str();
    // Pos holds two numbers, the x and y offset of the text in the closed box; a missing one
    // counts as 0.
    combo->SetClosedTextOffset(spec.ini->GetIntN(s, "Pos", 0, 0), spec.ini->GetIntN(s, "Pos", 1, 0));
    combo->AttachScrollBar(spec.ini, "ScrollBar", spec.ini->GetInt(s, "MaxItems", -1));
    combo->LayoutRows();
    return {combo, CDialog::kKindCombo};
}

// ConfigureList is not used here: the table reads its section itself. It is reported as a list,
// and its rows belong to Body(), so that is what gets laid out.
BuiltControl BuildTable(const ControlSpec &spec)
{
    auto *table = new CTableControl(DisplayOf(spec), RectOf(spec));
    if (!table->LoadFromIni(spec.ini, spec.section.c_str())) {
        delete table;
        return {};
    }
    table->SetListIds(spec.id);
    table->SetParent(spec.dialog);
    table->Body()->LayoutRows();
    return {table, CDialog::kKindList};
}

BuiltControl BuildSlider(const ControlSpec &spec)
{
    auto *slider = new CSlider(DisplayOf(spec));
    if (!slider->LoadFromIni(spec.ini, spec.section.c_str())) {
        delete slider;
        return {};
    }
    slider->SetId(spec.id);
    // Only the position is taken from the layout; its width and height are not used for a slider.
    slider->MoveTo(spec.x, spec.y);
    return {slider, CDialog::kKindSlider};
}

BuiltControl BuildBitmap(const ControlSpec &spec)
{
    auto *picture =
        new CPicturePane(DisplayOf(spec), spec.x, spec.y, spec.x + spec.width, spec.y + spec.height, 0, spec.id);
    // The result of loading does not matter here: the pane is returned either way, so the dialog
    // keeps a control with this id.
    picture->LoadFromIni(spec.ini, spec.section.c_str(), "filename");
    return {picture, CDialog::kKindPicture};
}

BuiltControl BuildSeparator(const ControlSpec &spec)
{
    const char *s = spec.section.c_str();
    auto *separator = new CSeparator(DisplayOf(spec));
    // Both colours are black unless the section names them, and only the colour value is passed
    // on, not the alpha.
    const uint32_t light = ReadIniColor(spec.ini, s, "ColorL", {0, 0, 0, 255}).Value();
    const uint32_t dark = ReadIniColor(spec.ini, s, "ColorD", {0, 0, 0, 255}).Value();
    if (!separator->Setup(spec.x, spec.y, spec.width, spec.height, light, dark,
                          CSeparator::FlagsOf(spec.ini->GetString(s, "Light", "")))) {
        delete separator;
        return {};
    }
    return {separator, CDialog::kKindSeparator};
}

BuiltControl BuildSpin(const ControlSpec &spec)
{
    auto *spin = new CSpin(DisplayOf(spec));
    // Create is given the id along with the section, so only the position is left to set.
    if (!spin->Create(spec.ini, spec.id, spec.section.c_str())) {
        delete spin;
        return {};
    }
    spin->MoveTo(spec.x, spec.y);
    return {spin, CDialog::kKindSpin};
}

BuiltControl BuildSmoothScroll(const ControlSpec &spec)
{
    const char *s = spec.section.c_str();
    auto *scroll =
        new CSmoothScroll(DisplayOf(spec), spec.x, spec.y, spec.x + spec.width, spec.y + spec.height, 0, spec.id);
    // The text as it stands (line feeds are written "\n" in an INI value).
    std::string text = spec.ini->GetString(s, "Text", "");
    // A backslash followed by n, two characters, becomes one line feed. The search goes on one
    // place further, just past the new character, so text is never replaced twice.
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
        text.replace(at, 2, "\n");
    std::string style = spec.ini->GetString(s, "Style", "StaticText");
    // The style is looked up only in the layout's INI, without the fallback to the application's
    // that BuildStatic has.
    if (!scroll->LoadFromIni(text.c_str(), spec.ini, style.c_str())) {
        delete scroll;
        return {};
    }
    return {scroll, CDialog::kKindSmoothScroll};
}

} // namespace

// Fills the table that maps a layout's Type to its builder. A new type needs a builder above and a
// line here.
CControlTypes::CControlTypes()
{
    Add("Button", [](const ControlSpec &s) { return BuildButton(s, false); });
    Add("RadioButton", [](const ControlSpec &s) { return BuildButton(s, true); });
    Add("Static", BuildStatic);
    Add("Edit", BuildEdit);
    Add("List", BuildList);
    Add("ComboBox", BuildCombo);
    Add("Table", BuildTable);
    Add("Slider", BuildSlider);
    Add("Bitmap", BuildBitmap);
    Add("Separator", BuildSeparator);
    Add("Spin", BuildSpin);
    Add("SmoothScroll", BuildSmoothScroll);
    // Known types that build nothing: their entry holds an empty factory, which keeps them apart
    // from a type nobody registered.
    AddInert("ScrollBar");
    AddInert("ScrollText");
}

// Adding a type a second time replaces its factory, so a later call can override a type registered
// in the constructor.
void CControlTypes::Add(const std::string &type, ControlFactory factory) { m_factories[type] = std::move(factory); }

void CControlTypes::AddInert(const std::string &type) { m_factories[type] = ControlFactory(); }

// Null means an unknown type. An inert type gives a pointer to an empty factory, so a caller has
// to test the factory itself before calling it. The pointer leads into the table, which keeps
// ownership.
const ControlFactory *CControlTypes::Find(const std::string &type) const
{
    auto it = m_factories.find(type);
    return it == m_factories.end() ? nullptr : &it->second;
}

// The inert types are listed too, since they are entries like the others.
std::vector<std::string> CControlTypes::Names() const
{
    std::vector<std::string> names;
    for (const auto &[name, factory] : m_factories)
        names.push_back(name);
    return names;
}
