#include "views/ArtifactControl.h"

#include "adventure/rules/Artifact.h"
#include "adventure/rules/Scenario.h"
#include "ui/DlgTextPane.h"

CArtifactControl::CArtifactControl(CDisplay *display, CPane *parent, const char *section, int id)
    : CDialog(display, parent, section, id, nullptr, nullptr)
{
    SetModal(0);
}

void CArtifactControl::ShowArtifact(ScenarioClass *scenario)
{
    m_scenario = scenario;
    const ArtifactClass *artifact = scenario && m_selected >= 0 ? scenario->GetArtifact(m_selected) : nullptr;
    if (auto *name = GetControlAs<CDlgTextPane>(kNameId))
        name->SetText(artifact && artifact->GetDisplayName() ? artifact->GetDisplayName() : "");
}
