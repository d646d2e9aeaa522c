// The store dialog.

#include "adventure/map/StoreDialog.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/Anim.h"
#include "display/Display.h"
#include "display/PictureDX8.h"
#include "display/StringIds.h"
#include "platform/Audio.h"
#include "platform/TextLayout.h"
#include "scenario/Artifact.h"
#include "scenario/ChallengeKinds.h"
#include "scenario/Scenario.h"
#include "ui/DlgTextPane.h"
#include "ui/TextPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ButtonPanel.h"

#include <cstdarg>
#include <cstdio>
#include <new>
#include <strings.h>

namespace {

// Draws and runs a shop: it lays out wares on a shelf beside the player's goods, lets one
// single-item exchange be picked, and carries it out on the player's inventory. Fill rebuilds the
// wares from the scenario's store challenge and ends in ShowExchange, which shows whatever
// m_selected points at. A click on a ware comes back through ReceiveEvent and goes by Select to
// ShowExchange; Buy performs the exchange and calls Fill again. The slot counters and the item
// counter are shared by Fill, AddItem and AddLabel, so Fill must clear them before adding
// anything.
constexpr int kGoldEntry = IDS_STORE_GOLD;
constexpr int kDecorationEntry = IDS_STORE_CURIOSITY;
constexpr int kNotForSaleEntry = IDS_STORE_NOTFORSALE;
constexpr uint32_t kLabelColour = 0xFFFFC0; // light yellow (0x00RRGGBB)
constexpr uint32_t kBlack = 0x000000;

// A missing string gives "" instead of null, so callers may build a std::string from the result or
// pass it to a %s.
std::string Entry(int n)
{
    const char *text = CDisplay::GetString(n);
    return text ? text : "";
}

// The text is cut at 255 characters by the buffer. The attribute lets the compiler check the
// arguments against the format as it does for printf.
__attribute__((format(printf, 1, 2))) std::string Format(const char *format, ...)
{
    char buffer[256];
    va_list values;
    va_start(values, format);
    std::vsnprintf(buffer, sizeof buffer, format, values);
    va_end(values);
    return buffer;
}

bool IsMouse(int message)
{
    return IsMouseMessage(message) || message == UM_MOUSE_LIKE_1 || message == UM_MOUSE_LIKE_2;
}

} // namespace

// The base SetLayer is named outright because this class's override merely stores the number and
// would not move the controls.
CStoreDialog::CStoreDialog(CDisplay *display, CPane *parent, const char *section, int id)
    : CDialog(display, parent, section, id)
{
    // The layout's controls (shelf, counter, texts, buttons) sit just above
    // the dialog at 1, below the wares (their y + 2000) and the price labels
    // (4000); stacking the dialog while it loaded raised them above both.
    CDialog::SetLayer(1);
    // ShowExchange overwrites this control with the trade in words, so the layout's own text is
    // kept here to be put back when nothing is picked.
    if (auto *hint = GetControlAs<CDlgTextPane>(kHintId))
        m_hint = hint->FullText();
}

// The panel is never inserted as a control of the dialog, so it is deleted by hand; deleting null
// is harmless when it failed to load.
CStoreDialog::~CStoreDialog() { delete m_panel; }

// The kind is checked before the static_cast, so a place with another sort of challenge, or with
// none, gives null. Callers must allow for that.
StoreChallengeClass *CStoreDialog::Store() const
{
    ChallengeClass *challenge = m_scenario ? m_scenario->GetLocationChallenge() : nullptr;
    return challenge && challenge->GetKind() == StoreChallengeKind ? static_cast<StoreChallengeClass *>(challenge)
                                                                   : nullptr;
}

// Null without a display or when [App] artifacts is empty. AddItem then adds nothing, since both
// pictures and places come from this INI.
CIniFile *CStoreDialog::ArtifactIni() const
{
    if (!m_display)
        return nullptr;
    const char *name = m_display->AppIni()->GetString("App", "artifacts", "");
    return name && *name ? m_display->LoadIni(name, m_display->AppBaseDirectory().c_str(), 0) : nullptr;
}

// ---- filling --------------------------------------------------------------------------------------------

void CStoreDialog::Fill(ScenarioClass *scenario)
{
    // The panel is built once and kept over later calls. One that fails to load is dropped, so the
    // next Fill tries again.
    if (!m_panel) {
        m_panel = new (std::nothrow) CButtonPanel(m_display);
        if (m_panel && !m_panel->LoadFromIni(nullptr, "TacticalStorePanel")) {
            delete m_panel;
            m_panel = nullptr;
        }
        if (m_panel) {
            // ReceiveEvent recognises the panel's commands by this id, and they reach the dialog
            // because it is the panel's parent.
            m_panel->SetParent(this);
            m_panel->SetId(kPanelId);
        }
    }
    m_scenario = scenario;
    if (!scenario)
        return;
    // The selection is dropped before anything is rebuilt, so the closing ShowExchange empties
    // both sides of the exchange and disables Buy and Clear.
    m_selected = nullptr;
    // Buttons and labels draw their ids from the same counter, so this range covers both. It has
    // to run before the counter is set to 0, or the old controls would stay.
    for (int id = kFirstItemId; id < kFirstItemId + m_itemCounter; ++id)
        RemoveControl(id, 1);
    m_itemCounter = m_vendorSlot = m_playerArtifactSlot = 0;
    StoreChallengeClass *store = Store();
    for (int side = 0; side <= 1; ++side) {
        // Item numbers run 0 for gold, 1 to 6 for pieces and from 7 for artifacts. On the store's
        // side the pieces offered therefore take the first slots and the artifacts follow.
        for (int item = 0; item <= kLastShelfItem; ++item) {
            int count = store ? store->IsOffered(*scenario, item, side) : 0;
            int enabled = store ? store->HasSingleItemExchange(*scenario, item, side) : 0;
            std::string name, tooltip;
            int decoration = 0;
            if (item == InventoryClass::kGoldItem) {
                if (side == 0)
                    continue;
                // Gold is shown for the player alone, as one bag whatever the sum; with no gold
                // the count of 0 leaves the bag out.
                int gold = scenario->GetPlayerInventory().GetGold();
                count = gold > 0 ? 1 : 0;
                name = "BagOGold";
                tooltip = Format("%d %s", gold, Entry(kGoldEntry).c_str());
            } else if (item < InventoryClass::kFirstArtifactItem) {
                if (count <= 0 || item == 1)
                    continue; // nothing, or the king
                name = Entry(item);
                tooltip = name;
            } else {
                ArtifactClass *artifact = scenario->GetArtifact(item - InventoryClass::kFirstArtifactItem);
                if (artifact && artifact->IsHidden())
                    continue; // never shown
                if (count > 0 && artifact) {
                    name = artifact->GetNickname() ? artifact->GetNickname() : "";
                    tooltip = std::string(artifact->shortDescription.Get() ? artifact->shortDescription.Get() : "") +
                              "\n\n" + (artifact->longDescription.Get() ? artifact->longDescription.Get() : "");
                } else if (side == 0) {
                    // Not for sale: a curiosity fills the slot.
                    name = "MiscItem" + std::to_string(m_vendorSlot + 1);
                    tooltip = Entry(kDecorationEntry);
                    count = 1;
                    // Enabled keeps it in its normal state, and the decoration flag is what makes
                    // ReceiveEvent ignore a click on it.
                    enabled = 1;
                    decoration = 1;
                } else {
                    continue;
                }
            }
            if (count <= 0)
                continue;
            std::string label;
            if (side == 0) {
                if (m_vendorSlot >= kShelfSlots)
                    continue; // the shelf is full
                // Counted before AddItem, which reads m_vendorSlot to find both vendorArtifactN
                // and LabelN; slots are numbered from 1.
                ++m_vendorSlot;
                if (!decoration)
                    label = PriceText(item);
            }
            AddItem(name.c_str(), tooltip.c_str(), count, enabled, item, label.c_str(), side, 0, decoration);
        }
    }
    ShowExchange();
}

// Makes the buttons for one item, and their label where one is due. The item number chooses the
// kind of place, the name chooses the pictures, and exchange moves the button to one of the two
// pans with a fixed id instead of a counted one.
void CStoreDialog::AddItem(const char *name, const char *tooltip, int count, int enabled, int item, const char *label,
                           int side, int exchange, int decoration)
{
    CIniFile *art = ArtifactIni();
    if (!art || !name)
        return;
    std::string section = name;
    // An item without a section of its own borrows the pictures of Default, while name keeps its
    // value because the places of the player's pieces are looked up by it.
    if (!art->GetValue(section.c_str(), "BigImg"))
        section = "Default";
    if (!art->GetValue(section.c_str(), "BigImg"))
        return; // an item without pictures is left out
    // The picture's anchor, from its section in its sheet.
    PanePoint anchor;
    // BigImg holds a sheet file and an image name. The image's section in that sheet gives "off",
    // the point of the picture that is to lie on the spot; without it the anchor is 0, 0.
    if (const char *sheetName = art->GetRelativePath(section.c_str(), "BigImg", 0, nullptr)) {
        std::string sheetFile = sheetName, image = art->GetStringN(section.c_str(), "BigImg", 1, "");
        if (CIniFile *sheet = m_display->LoadIni(sheetFile.c_str(), m_display->AppBaseDirectory().c_str(), 0))
            anchor = {sheet->GetIntN(image.c_str(), "off", 0, 0), sheet->GetIntN(image.c_str(), "off", 1, 0)};
    }
    bool gold = item == InventoryClass::kGoldItem && !exchange;
    bool artifact = item >= InventoryClass::kFirstArtifactItem && !exchange;
    // The player's artifacts of one sort share a single button and are counted by an "x N" label,
    // while pieces get a button apiece.
    int units = artifact && side == 1 ? 1 : count;
    int artifactHeld = artifact ? count : 0;
    for (int i = 0; i < units; ++i) {
        std::string where;
        if (exchange)
            where = side == 0 ? "Pan1" : "Pan2";
        else if (decoration)
            where = "vendorArtifact" + std::to_string(m_vendorSlot);
        else if (gold)
            where = "BagOGold";
        else if (artifact)
            where = side == 1 ? "playerArtifact" + std::to_string(++m_playerArtifactSlot)
                              : "vendorArtifact" + std::to_string(m_vendorSlot);
        else
            where = side == 1 ? std::string(name) + std::to_string(count - i)
                              : "vendorArtifact" + std::to_string(m_vendorSlot);
        // The default of -1 marks a place the INI does not give, which the next test catches.
        PanePoint spot{art->GetInt(where.c_str(), "x", -1), art->GetInt(where.c_str(), "y", -1)};
        if (spot.x < 0 || spot.y < 0) {
            // No place for it in the layout (more of the player's artifacts
            // than it has room for): left out rather than drawn off the store.
            LogPrintf(kLogWarning, "CStoreDialog, no place %s for %s\n", where.c_str(), name);
            return;
        }
        PanePoint pos{m_x + spot.x - anchor.x, m_y + spot.y - anchor.y};

        auto *button = new (std::nothrow) CStoreItemButton(m_display);
        if (!button)
            return;
        button->exchange = exchange;
        button->decoration = decoration;
        button->side = side;
        // A button in a pan carries the pan's id as its item, not the item it pictures.
        button->item = exchange ? (side == 0 ? kGetsId : kGivesId) : item;
        // Placed before its pictures, which are made where they stand (a
        // button moves the pictures it holds along with it).
        button->MoveTo(pos.x, pos.y);
        if (decoration) {
            button->LoadStatePicture(CButton::kUp, art, section.c_str(), "BigImg", pos);
            // A curiosity keeps to its slot of the shelf ([StoreDlg]
            // PropWidth): a wider one is drawn smaller about its anchor.
            const int widest = m_display->AppIni()->GetInt("StoreDlg", "PropWidth", 0);
            CPictureDX8 *p = button->StatePicture(CButton::kUp);
            if (p && widest > 0 && p->GetWidth() > widest) {
                // Height and anchor shrink by the same ratio as the width, in whole numbers. With
                // widest 60, a picture 120 by 80 anchored at 20 becomes 60 by 40 anchored at 10,
                // so the anchor stays on the spot.
                const int width = p->GetWidth(), height = p->GetHeight() * widest / width;
                p->SetSize(widest, height);
                pos = {m_x + spot.x - anchor.x * widest / width, m_y + spot.y - anchor.y * widest / width};
                button->MoveTo(pos.x, pos.y);
                button->SetPaneSize(widest, height);
            }
        } else {
            button->LoadStatePicture(CButton::kUp, art, section.c_str(), "BigImgH", pos);
            if (CPictureDX8 *p = button->StatePicture(CButton::kUp))
                p->SetColor(0xC8C8C8); // grey until the pointer is on it
            button->LoadStatePicture(CButton::kHover, art, section.c_str(), "BigImgH", pos);
            button->LoadStatePicture(CButton::kDown, art, section.c_str(), "BigImgH", pos);
            button->LoadStatePicture(CButton::kDisabled, art, section.c_str(), "BigImg", pos);
            // A piece keeps its colour when it cannot be traded (dimmed like
            // a black piece it read as one of the other side's): it only
            // loses its glow. Artifacts are dimmed; gold stays as it is.
            const bool piece = item > InventoryClass::kGoldItem && item < InventoryClass::kFirstArtifactItem;
            if (CPictureDX8 *p = button->StatePicture(CButton::kDisabled); p && item != InventoryClass::kGoldItem)
                p->SetColor(piece ? 0xC8C8C8 : 0x808080);
        }
        // Buttons of one pan share one id, which is why ShowExchange removes in a loop. They leave
        // m_itemCounter alone, so picking an exchange never shifts the ids of the wares.
        int id = exchange ? (side == 0 ? kGetsId : kGivesId) : kFirstItemId + m_itemCounter++;
        if (tooltip && *tooltip)
            button->SetTooltip(tooltip, "TooltipFrame");
        button->SetState(enabled ? CButton::kUp : CButton::kDisabled, 1);
        // The layer grows with y, so of two overlapping wares the one whose picture starts lower
        // on the screen has the higher layer.
        button->SetLayer(exchange ? kLayerFrontWindow : pos.y + 2000);
        InsertControl(button, id, kKindButton, -1);

        // A label belongs to the item, not to the unit, so the first button alone gets one.
        if (i > 0 || exchange || decoration)
            continue;
        if (side == 0) {
            if (label && *label)
                AddLabel(m_x + art->GetInt(("Label" + std::to_string(m_vendorSlot)).c_str(), "x", 0),
                         m_y + art->GetInt(("Label" + std::to_string(m_vendorSlot)).c_str(), "y", 0), label,
                         kLabelColour, ("Label" + std::to_string(m_vendorSlot)).c_str());
        } else if (gold) {
            // The sum is read from the inventory because count is just 1 for the bag.
            AddLabel(
                m_x + spot.x - 35, m_y + spot.y - 40,
                Format("%d %s", m_scenario ? m_scenario->GetPlayerInventory().GetGold() : 0, Entry(kGoldEntry).c_str())
                    .c_str(),
                kBlack, nullptr);
        } else if (artifact) {
            char text[32];
            std::snprintf(text, sizeof text, "x %d", artifactHeld);
            AddLabel(m_x + spot.x - 35, m_y + spot.y - 13, text, kLabelColour, nullptr);
        }
    }
}

void CStoreDialog::AddLabel(int x, int y, const char *text, uint32_t color, const char *imageSection)
{
    // Taken from the same counter as the buttons so that the next Fill removes the label too.
    int id = kFirstItemId + m_itemCounter++;
    auto *label = new (std::nothrow) CTextPane(m_display, x, y, x + 70, y + 20, 4000, id);
    if (!label)
        return;
    if (imageSection)
        label->SetBackgroundPicture(ArtifactIni(), imageSection, x, y, "Image");
    CIniFile *app = m_display->AppIni();
    const char *font = app->GetString("StaticText", "Font", "DialogFont");
    label->SetTextOffset(0, 20);
    label->CreateText(text, color, DT_CENTER, app, font, 0);
    label->SetTextOffset(0, 20);
    InsertControl(label, id, kKindStatic, -1);
}

// ---- texts ----------------------------------------------------------------------------------------------

std::string CStoreDialog::PriceText(int item)
{
    // Side 0 is the store's side, so what the exchange makes the player give is the price. Without
    // an exchange the ware is marked as not for sale.
    StoreChallengeClass *store = Store();
    ExchangeClass *exchange = store && m_scenario ? store->FindSingleItemExchange(*m_scenario, item, 0) : nullptr;
    return exchange ? DescribeInventory(exchange->gives) : Entry(kNotForSaleEntry);
}

// Lists gold first, then pieces, then artifacts, leaving out whatever has no amount. An empty
// inventory gives an empty text.
std::string CStoreDialog::DescribeInventory(const InventoryClass &inventory) const
{
    std::vector<std::string> parts;
    if (inventory.GetGold() > 0)
        parts.push_back(Format("%d %s", inventory.GetGold(), Entry(kGoldEntry).c_str()));
    for (int kind = 1; kind <= 6; ++kind) {
        int n = inventory.GetRetinue(kind);
        if (n <= 0)
            continue;
        char buffer[160];
        std::snprintf(buffer, sizeof buffer, "%d %s%s", n, Entry(kind).c_str(), n == 1 ? "" : "s");
        parts.emplace_back(buffer);
    }
    int artifacts = m_scenario ? m_scenario->GetArtifactCount() : 0;
    // Bounded twice, since the inventory has a fixed number of places while the scenario may
    // define fewer artifacts.
    for (int a = 0; a < InventoryClass::kArtifacts && a < artifacts; ++a) {
        int n = inventory.GetArtifactCount(a);
        if (n <= 0)
            continue;
        ArtifactClass *artifact = m_scenario->GetArtifact(a);
        std::string text = artifact && artifact->shortDescription.Get() ? artifact->shortDescription.Get() : "";
        // The article gives way to the number: "a Crystal Ball" becomes "1 Crystal Ball".
        if (strncasecmp(text.c_str(), "a ", 2) == 0)
            text.erase(0, 2);
        else if (strncasecmp(text.c_str(), "the ", 4) == 0)
            text.erase(0, 4);
        if (n != 1) {
            // The plural goes on the noun before " of ": two of "Ring of Fire" read "2 Rings of
            // Fire", two of "Crystal Ball" read "2 Crystal Balls".
            size_t of = text.find(" of ");
            if (of != std::string::npos && of > 0)
                text.insert(of, "s");
            else
                text += "s";
        }
        parts.push_back(Format("%d %s", n, text.c_str()));
    }
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        // Three parts join as "a, b and c", two as "a and b".
        if (i > 0)
            out += i + 1 == parts.size() ? " and " : ", ";
        out += parts[i];
    }
    return out;
}

std::string CStoreDialog::TradeText(const ExchangeClass &exchange) const
{
    std::string text = m_display ? m_display->AppIni()->GetString("StoreDlg", "TradeText", "") : "";
    if (text.empty())
        text = "%s for %s";
    // Two places, filled in order; the texts are never a format.
    size_t from = 0;
    for (const std::string &part : {DescribeInventory(exchange.gets), DescribeInventory(exchange.gives)}) {
        const size_t at = text.find("%s", from);
        if (at == std::string::npos)
            break;
        text.replace(at, 2, part);
        // The search goes on behind the inserted text, so a "%s" inside a description is not
        // filled. With "%s for %s" and "30 Gold", the next search starts at 7 and finds the second
        // place at 12.
        from = at + part.size();
    }
    return text;
}

// Returns the name under which AddItem looks up the pictures and writes the tooltip through the
// pointer, which must not be null.
std::string CStoreDialog::ItemName(int item, int amount, std::string *tooltip, bool) const
{
    if (item == InventoryClass::kGoldItem) {
        *tooltip = Format("%d %s", amount, Entry(kGoldEntry).c_str());
        return amount >= 500 ? "gold500" : "gold200";
    }
    if (item < InventoryClass::kFirstArtifactItem) {
        *tooltip = Entry(item);
        // A piece's displayed name doubles as its section name in the art INI, so the two must
        // agree or the Default pictures are used.
        return Entry(item);
    }
    ArtifactClass *artifact = m_scenario ? m_scenario->GetArtifact(item - InventoryClass::kFirstArtifactItem) : nullptr;
    *tooltip = artifact && artifact->shortDescription.Get() ? artifact->shortDescription.Get() : "";
    return artifact && artifact->GetNickname() ? artifact->GetNickname() : "";
}

// ---- the exchange ------------------------------------------------------------------------------------

void CStoreDialog::AddSide(const InventoryClass &inventory, int side)
{
    // One button per sort of item, whatever the amount; the amounts are told by the hint line, and
    // for gold by the tooltip as well.
    for (int item = 0; item < InventoryClass::kItems; ++item) {
        int amount = inventory.Item(item);
        if (amount <= 0)
            continue;
        std::string tooltip;
        std::string name = ItemName(item, amount, &tooltip, true);
        AddItem(name.c_str(), tooltip.c_str(), 1, 1, item, "", side, 1, 0);
    }
}

// Brings the pans, the hint line and the Buy and Clear buttons into line with m_selected. It can
// be called at any time, as it first removes what the last call added.
void CStoreDialog::ShowExchange()
{
    // Several buttons can share this id, so removal repeats until none is found.
    while (RemoveControl(kGetsId, 1)) {
    }
    while (RemoveControl(kGivesId, 1)) {
    }
    bool selected = m_selected != nullptr;
    if (auto *hint = GetControlAs<CDlgTextPane>(kHintId))
        hint->SetText(selected ? TradeText(*m_selected).c_str() : m_hint.c_str());
    for (int id : {IDOK, 3}) {
        auto *button = dynamic_cast<CButton *>(GetControl(id));
        if (!button)
            continue;
        button->SetState(selected ? CButton::kUp : CButton::kDisabled, 1);
        if (id == IDOK) {
            const char *anim = m_display->AppIni()->GetString("StoreDlg", "AnimUp", "");
            if (anim && *anim && button->LoadStateAnim(CButton::kUp, anim)) {
                if (CAnim *a = button->GetStateAnim(CButton::kUp)) {
                    a->Timeline().Configure(a->GetFrameCount(), 12, selected, 0, 0);
                    a->Restart();
                }
            }
        }
    }
    if (!selected)
        return;
    AddSide(m_selected->gets, 0);
    AddSide(m_selected->gives, 1);
    // Makes Buy the default control once there is something to buy.
    SetDefaultControl(IDOK);
}

// Null is allowed and clears the exchange. This is how Clear works, and also what happens when a
// ware has no exchange.
void CStoreDialog::Select(ExchangeClass *exchange)
{
    m_selected = exchange;
    ShowExchange();
}

void CStoreDialog::Buy()
{
    // Checked again at the moment of buying, because the goods may have changed since the exchange
    // was picked.
    if (!m_selected || !m_scenario || !m_selected->CanBuy(*m_scenario))
        return; // no longer affordable: nothing happens
    m_display->PlaySound("CashRegister", platform::SND_ASYNC | platform::SND_NODEFAULT);
    m_selected->Buy(*m_scenario);
    // The inventory has changed, so shelf, goods and labels are built anew. Fill also drops the
    // selection: a second purchase needs a new pick.
    Fill(m_scenario);
    PostToParent(UM_CHANGED, kStoreId, 0);
}

// ---- events and drawing -------------------------------------------------------------------------------

int CStoreDialog::ReceiveEvent(const PaneEvent &event)
{
    // The panel is not among the dialog's controls, so mouse and timer events are handed to it
    // here. The dialog still gets the same event at the end.
    if (IsMouse(event.message)) {
        if (m_panel && m_panel->HitTest(EventX(event), EventY(event)))
            m_panel->ReceiveEvent(event);
        // SetLayer from outside changes the stored number; a mouse event puts it back to 1.
        m_layer = 1;
    } else if (event.message == WM_TIMER && m_panel) {
        m_panel->ReceiveEvent(event);
    }
    if (event.message == UM_COMMAND) {
        int from = static_cast<int>(event.wParam);
        // Tested before the wares because the panel's id, 6000, also lies above kFirstItemId and
        // would otherwise be taken for one of them.
        if (from == kPanelId) {
            PostToParent(UM_COMMAND, kStoreId, 0);
            return 0;
        }
        if (event.lParam == CButton::kClickedNotice) {
            if (from == IDOK) {
                Buy();
                return 0;
            }
            if (from == IDCANCEL) {
                PostToParent(UM_COMMAND, kStoreId, 0);
                return 0;
            }
            if (from == 3) {
                Select(nullptr);
                return 0;
            }
            if (from >= kFirstItemId) {
                // Labels use ids from this range too; for them the cast inside ItemButton gives
                // null and the click ends here.
                auto *button = ItemButton(from);
                StoreChallengeClass *store = Store();
                if (button && !button->decoration && !button->exchange && store && m_scenario)
                    Select(store->FindSingleItemExchange(*m_scenario, button->item, button->side));
                return 0;
            }
        }
    }
    return CDialog::ReceiveEvent(event);
}

void CStoreDialog::Draw(const DisplayRect &area)
{
    // The dialog goes first so that the panel is painted over it.
    CDialog::Draw(area);
    if (m_panel && m_visible)
        m_panel->Draw(area);
}
