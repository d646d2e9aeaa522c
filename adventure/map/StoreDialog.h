#pragma once

// The shop of an adventure place.
//
// A shelf of what the store sells, each with its price, the player's own
// belongings (gold, retinue, artifacts) that he may sell, and, once an item
// is picked, the single-item exchange for it shown as what the player gets
// and what he gives. Buy performs the exchange on the player's inventory
// and fills the dialog anew, and tells the parent with UM_CHANGED (5003, 0)
// so what shows the player's goods beside the store can follow. The king is
// never bought nor sold. The player leaves with Leave or the store's panel:
// UM_COMMAND (5003, 0) to the parent, which deletes the dialog.
//
// Layout "StoreDlg" of the application INI: the frame and shelf picture,
// control 1 Buy (its looping animation [StoreDlg] AnimUp while an exchange
// is picked), 2 Leave, 3 Clear. The panel is "TacticalStorePanel". Where
// the items stand and what they look like comes from the artifact art INI
// ([App] artifacts): per item name BigImg, BigImgH (the picture's sheet
// section may give its anchor "off"); vendorArtifact1-12 and Label1-12 (x,
// y, Image) for the shelf; playerArtifact1, 2, ...; <piece name><n> for the
// player's pieces; BagOGold; Pan1 and Pan2 for the exchange's two sides.

#include "ui/controls/Button.h"
#include "ui/dialogs/Dialog.h"

#include <string>

class CButtonPanel;
class CIniFile;
class ExchangeClass;
class InventoryClass;
class ScenarioClass;
class StoreChallengeClass;

// An item of the store: a button that knows what it shows.
class CStoreItemButton : public CButton {
public:
    explicit CStoreItemButton(CDisplay *display) : CButton(display) {}

    int exchange = 0;   // shows the picked exchange
    int decoration = 0; // a curiosity of the shelf, not for sale
    int side = 0;       // 0 the store's, 1 the player's
    int item = 0;       // 0 gold, 1-6 piece kinds, 7-26 artifacts 0-19; 990/991 the exchange's sides
};

class CStoreDialog : public CDialog {
public:
    static constexpr int kStoreId = 5003;
    static constexpr int kPanelId = 6000;
    static constexpr int kFirstItemId = 1000;
    static constexpr int kGetsId = 990;
    static constexpr int kGivesId = 991;
    static constexpr int kShelfSlots = 12;
    static constexpr int kLastShelfItem = 18; // artifacts 0-11
    // The line under the counter: what to do, or the picked trade in words.
    static constexpr int kHintId = 4;

    CStoreDialog(CDisplay *display, CPane *parent, const char *section = "StoreDlg", int id = kStoreId);
    ~CStoreDialog() override;

    // Keeps the value only: the store stays on layer 1.
    void SetLayer(int layer) override { m_layer = layer; }
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;

    // The panel, the shelf and the player's goods; only the panel without a
    // scenario.
    void Fill(ScenarioClass *scenario);
    void AddItem(const char *name, const char *tooltip, int count, int enabled, int item, const char *label, int side,
                 int exchange, int decoration);
    void ShowExchange();
    void Buy();
    std::string PriceText(int item);
    std::string DescribeInventory(const InventoryClass &inventory) const;
    // The picked trade in words: [StoreDlg] TradeText with what the player
    // gets and what he gives ("You get 30 Gold for 1 Bishop.").
    std::string TradeText(const ExchangeClass &exchange) const;

    ExchangeClass *Selection() const { return m_selected; }
    CButtonPanel *Panel() const { return m_panel; }
    int VendorSlots() const { return m_vendorSlot; }
    int ItemCount() const { return m_itemCounter; }
    // The item buttons and labels made so far, for tests.
    CStoreItemButton *ItemButton(int id) { return dynamic_cast<CStoreItemButton *>(GetControl(id)); }

private:
    StoreChallengeClass *Store() const;
    CIniFile *ArtifactIni() const;
    void Select(ExchangeClass *exchange);
    void AddSide(const InventoryClass &inventory, int side);
    std::string ItemName(int item, int amount, std::string *tooltip, bool inExchange) const;
    void AddLabel(int x, int y, const char *text, uint32_t color, const char *imageSection);

    int m_itemCounter = 0;
    int m_vendorSlot = 0;
    int m_playerArtifactSlot = 0;
    CButtonPanel *m_panel = nullptr; // owned
    ScenarioClass *m_scenario = nullptr;
    ExchangeClass *m_selected = nullptr;
    std::string m_hint; // the hint as the layout gives it
};
