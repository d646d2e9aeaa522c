// Updates: the two patch queries after login, their replies, the update
// dialog, the downloads (on a worker, followed each frame), the check of every downloaded
// file against the installed public key, "Patches.ini", and the patcher.
//
// A download goes to a hidden file (".<name>.part") beside the program and
// gets its name, and its place in Patches.ini, only once its detached
// signature ("<url>.sig", from the same host) has passed; otherwise it is
// deleted. Only plain names of no file of the program are ever written, and
// only from the configured game server's host.

#include "online/lobby/OnlineGameView.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "online/lobby/LobbyText.h"
#include "online/lobby/PatchControlDlg.h"
#include "online/lobby/PatchSignature.h"
#include "online/lobby/ProgramFolder.h"
#include "online/protocol/HttpText.h"
#include "online/protocol/OnlineConnection.h"
#include "online/protocol/OnlineLog.h"
#include "online/protocol/OnlineSender.h"
#include "ui/RootPane.h"
#include "ui/dialogs/MessageBox.h"

#include <cstdio>
#include <fstream>
#include <strings.h>

namespace {

// Fetches and installs program updates. The two queries fill m_patches through RcvPatchData, which
// opens the update dialog once the replies are complete. DownloadStep is then called repeatedly,
// and each call advances one entry's state from pending through downloading to done or failed.
// When nothing is left, FinishDownloads decides between closing the dialog and offering to apply,
// and ApplyPatches hands over to the patcher. File paths are formed by plain concatenation, so
// m_programFolder has to end with a slash.
constexpr const char *kAppName = "ZAVoro";
constexpr const char *kPatcherName = "PPatch";
constexpr const char *kDefaultKeyFile = "PatchKey.pem";

// For "up.zip" the patch is fetched to ".up.zip.part" and its signature to ".up.zip.sig.part".
std::string PartName(const std::string &name) { return "." + name + ".part"; }

// The first two digits of a version text, joined by '.'; "0.0" without two.
std::string TwoDigits(const std::string &text)
{
    // "1.23" gives "1.2" and "Version 10" gives "1.0", while "v2" has a single digit and gives
    // "0.0".
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9' && digits.size() < 2)
            digits += c;
    return digits.size() == 2 ? std::string(1, digits[0]) + "." + digits[1] : "0.0";
}

} // namespace

std::string COnlineGameView::PublicKeyPath() const
{
    CIniFile *app = Display() ? Display()->AppIni() : nullptr;
    const std::string key = app ? app->GetString("MultiPlayer", "PatchPublicKey", kDefaultKeyFile) : kDefaultKeyFile;
    // An absolute path in the setting is used as it stands; any other value is taken relative to
    // the program folder.
    return !key.empty() && key[0] == '/' ? key : m_programFolder + key;
}

// Checks a file whose signature lies beside it under the same name plus the suffix.
// CompleteDownload cannot use this, since its partial files are named differently, and calls
// VerifyPatchFile itself.
bool COnlineGameView::VerifyPatch(const std::string &path, std::string *why)
{
    std::string reason;
    const bool passed = VerifyPatchFile(path, path + kSignatureSuffix, PublicKeyPath(), &reason);
    if (!passed)
        LogPrintf(kLogError, "COnlineGameView::VerifyPatch, %s: %s\n", path.c_str(), reason.c_str());
    if (why)
        *why = reason;
    return passed;
}

// ---- the queries -------------------------------------------------------------------------------------------

void COnlineGameView::RequestPatcherPatches()
{
    // Marked as answered first, so that returning early without a patcher or a client does not
    // leave the login waiting for a reply that was never requested. The mark is taken back only
    // just before the query is sent.
    m_patches.SetPatcherReplied(true);
    COnlineSender *client = GetOnlineClient();
    std::ifstream patcher(m_programFolder + kPatcherFile, std::ios::binary);
    if (!client || !patcher)
        return;
    std::ifstream versionFile(m_programFolder + kPatcherVersionFile);
    std::string version;
    // A missing version file leaves the text empty, and TwoDigits turns that into "0.0".
    std::getline(versionFile, version);
    m_patches.SetPatcherReplied(false);
    client->RequestPatches(TwoDigits(version), "", kPatcherName, 0, 10, "PATCHP");
}

void COnlineGameView::RequestAppPatches()
{
    COnlineSender *client = GetOnlineClient();
    if (!client)
        return;
    const std::string text = Display() ? Display()->Version() : "";
    // Takes the first and third characters, so "3.45" is sent as "3.4"; a text shorter than three
    // characters is sent as "0.0".
    const std::string version = text.size() >= 3 ? std::string(1, text[0]) + "." + text[2] : "0.0";
    CIniFile *user = Display() ? Display()->GetUserIni() : nullptr;
    // A value in the user's settings replaces the program name in the query.
    const std::string only = user ? user->GetString(kSection, "PellrowVersionOnly", "") : "";
    client->RequestPatches(version, "", only.empty() ? kAppName : only, 0, 10, "PATCHAPP");
}

// ---- the replies -------------------------------------------------------------------------------------------

void COnlineGameView::RcvPatchData(Message &message)
{
    // The reply is told apart by its tag, the same text the query was sent with, compared without
    // regard to case.
    const PatchData &patch = *static_cast<PatchData *>(message.message_data);
    const int kind = strcasecmp(message.MessageId.c_str(), "patchapp") == 0 ? kAppPatch
                     : strcasecmp(message.MessageId.c_str(), "patchp") == 0 ? kPatcherPatch
                                                                            : kOtherPatch;
    // A record without a positive size carries no patch but closes the list of its kind. Whichever
    // closing record completes the replies goes on to the dialog and the operational state.
    if (patch.size <= 0) {
        if (kind == kAppPatch)
            m_patches.SetAppReplied(true);
        else if (kind == kPatcherPatch)
            m_patches.SetPatcherReplied(true);
        if (!m_patches.RepliesComplete())
            return;
        if (m_patches.HasPending() && !m_patchDlg) {
            auto *dialog = new CPatchControlDlg(Display(), this);
            if (dialog->Create()) {
                dialog->SetModal(1);
                dialog->SetLayer(9990);
                // Taken by reference, because the row the dialog returns must stay with the stored
                // entry.
                for (PatchEntry &entry : m_patches.Entries())
                    entry.row = dialog->AddPatch(entry.name, entry.size);
                dialog->AddSummaryRow();
                m_patchDlg = dialog;
                if (Display())
                    Display()->AddPane(dialog);
            } else {
                delete dialog;
            }
        }
        // Done whether or not a dialog was made, so having no updates, or failing to create the
        // dialog, does not hold up the login.
        m_viewState = kViewOperational;
        SetLoginStage(9);
        if (m_patchDlg && Root())
            Root()->Activate(m_patchDlg);
        return;
    }
    PatchEntry entry;
    entry.localFile = PatchFileOfUrl(patch.download);
    // An app patch whose file is already listed is not entered twice; only the flag is set.
    if (kind == kAppPatch && m_patches.FindByLocalFile(entry.localFile)) {
        m_patches.SetFilesPresent(true);
        return;
    }
    entry.name = patch.version;
    entry.url = patch.download;
    entry.size = patch.size;
    entry.kind = kind;
    m_patches.Insert(entry);
}

// ---- the downloads -----------------------------------------------------------------------------------------

void COnlineGameView::DownloadNextPatch()
{
    PatchEntry *entry = m_patches.FindByState(kPatchPending);
    if (!GetOnlineClient() || !entry)
        return;
    HttpUrl url;
    // The name comes from the server's URL and becomes a path in the program folder, so it is
    // checked before anything is written. A refusal only sets the state; the next DownloadStep
    // reports it.
    if (!IsSafePatchName(entry->localFile, m_programFile)) {
        LogPrintf(kLogError, "COnlineGameView::DownloadNextPatch, the name \"%s\" is refused\n",
                  entry->localFile.c_str());
        entry->state = kPatchFailed;
        return;
    }
    // The host must equal the game server's, ignoring case; a URL that does not parse is refused
    // the same way.
    if (!ParseHttpUrl(entry->url, url) || strcasecmp(url.host.c_str(), m_host.c_str()) != 0) {
        LogPrintf(kLogError, "COnlineGameView::DownloadNextPatch, %s is not on the game server\n", entry->url.c_str());
        entry->state = kPatchFailed;
        return;
    }
    entry->state = kPatchDownloading;
    entry->bytes = 0;
    m_patchFetch =
        std::make_unique<CPatchFetch>(entry->url, m_programFolder + PartName(entry->localFile),
                                      m_programFolder + PartName(entry->localFile + kSignatureSuffix), entry->size);
}

void COnlineGameView::FollowDownload(PatchEntry &entry)
{
    // An entry marked as downloading with no fetch behind it could never finish, so it fails.
    if (!m_patchFetch) {
        entry.state = kPatchFailed;
        return;
    }
    std::string error;
    const long long before = entry.bytes;
    const CPatchFetch::State state = m_patchFetch->Poll(&entry.bytes, &error);
    // Progress is posted only when the byte count has moved, not on every call.
    if (entry.bytes != before)
        Post(this, UM_COMMAND, kDownloadProgressId, intptr_t(entry.bytes));
    if (state == CPatchFetch::State::Running)
        return;
    // The fetch is released before the outcome is handled, so no fetch object remains while
    // CompleteDownload checks and renames the files.
    m_patchFetch.reset();
    if (state == CPatchFetch::State::Failed) {
        LogPrintf(kLogError, "COnlineGameView::DownloadStep, %s: %s", entry.url.c_str(), error.c_str());
        entry.failure = error;
        entry.state = kPatchFailed;
        return;
    }
    CompleteDownload(entry);
}

void COnlineGameView::CancelDownload()
{
    if (!m_patchFetch)
        return;
    m_patchFetch.reset();
    // The entry must leave the downloading state along with its fetch, and is counted as failed,
    // not pending, so it is not started again.
    if (PatchEntry *entry = m_patches.FindByState(kPatchDownloading))
        entry->state = kPatchFailed;
}

void COnlineGameView::CompleteDownload(PatchEntry &entry)
{
    const std::string part = m_programFolder + PartName(entry.localFile);
    const std::string signaturePart = m_programFolder + PartName(entry.localFile + kSignatureSuffix);
    std::string why;
    bool passed = VerifyPatchFile(part, signaturePart, PublicKeyPath(), &why);
    const std::string final = m_programFolder + entry.localFile;
    // The check runs on the partial files, and they get their final names only after it passes.
    // The signature is renamed second, and only if the patch itself was.
    if (passed)
        passed = std::rename(part.c_str(), final.c_str()) == 0 &&
                 std::rename(signaturePart.c_str(), (final + kSignatureSuffix).c_str()) == 0;
    if (!passed) {
        LogPrintf(kLogError, "COnlineGameView::CompleteDownload, %s does not pass its check: %s\n",
                  entry.localFile.c_str(), why.c_str());
        std::remove(part.c_str());
        std::remove(signaturePart.c_str());
        // The reason is given a closing line break if it lacks one. An empty reason stays empty,
        // and DownloadStep then shows its message without one.
        entry.failure = why.empty() || why.back() == '\n' ? why : why + "\n";
        entry.state = kPatchFailed;
        return;
    }
    if (m_patchDlg)
        m_patchDlg->SetProgress(entry.bytes, true);
    // Patcher files are not listed for the patcher to apply.
    if (entry.kind == kAppPatch)
        AppendPatchFile(m_programFolder, entry.localFile);
    entry.state = kPatchDone;
}

// Does one thing a call, in a fixed order: follow the running download, report a failure, start
// the next pending entry, finish. As failures come before pending entries, one failed patch stops
// the rest: with three patches and the second failing, the third is never started.
void COnlineGameView::DownloadStep()
{
    if (PatchEntry *entry = m_patches.FindByState(kPatchDownloading)) {
        FollowDownload(*entry);
        return;
    }
    if (const PatchEntry *failed = m_patches.FindByState(kPatchFailed)) {
        m_patches.SetDownloading(false);
        // The reason goes with the box, so a silent server is told as one.
        const std::string why = failed->failure.empty() ? "" : "\n" + failed->failure;
        ShowMessage(StringEntry(219) + why, StringEntry(21), CMessageBox::kOk, kFatalBox);
        return;
    }
    if (m_patches.HasPending()) {
        DownloadNextPatch();
        return;
    }
    FinishDownloads();
}

void COnlineGameView::FinishDownloads()
{
    m_patches.SetDownloading(false);
    if (!m_patchDlg)
        return;
    // No connection object counts as not operational.
    const int state = m_connection ? m_connection->GetState() : kNotOperational;
    if (state == kNotOperational || state == 3) {
        CloseDialog(m_patchDlg);
        ShowMessage(StringEntry(138), StringEntry(21), CMessageBox::kOk, kFatalBox);
    } else if (CountPatchFiles(m_programFolder) < 1) {
        // Only the patcher's files came: the lobby stays.
        CloseDialog(m_patchDlg);
    } else {
        // The dialog stays open here and is given the event directly.
        m_patchDlg->ReceiveEvent({CPatchControlDlg::kShowApply, CPatchControlDlg::kApply, 0});
    }
}

// ---- the patcher -------------------------------------------------------------------------------------------------

void COnlineGameView::ApplyPatches()
{
    CIniListValue path, back;
    const std::string ini = m_programFolder + kPatchesIni;
    if (path.Open(ini, "Patches", "Path")) {
        // The old value is deleted first, so the appended folder replaces it and does not add to
        // it. "Return" below is handled likewise, with the program's own path.
        path.DeleteKey();
        path.Append(m_programFolder);
    }
    if (back.Open(ini, "Patches", "Return")) {
        back.DeleteKey();
        back.Append(m_programFolder + m_programFile);
    }
    RunPatcher();
}

void COnlineGameView::RunPatcher()
{
    // Nothing of the game may be left open or running when it goes.
    CloseOnlineLog();
    m_connection.reset();
    DeleteEngineControl();
    std::string why;
    // On success this call does not come back, as the patcher takes the program's place.
    // Everything after it is therefore the failure path, reached with the connection and the
    // engine already gone.
    ReplaceProgram(m_programFolder + kPatcherFile, {m_programFolder + kPatchesIni}, &why);
    LogPrintf(kLogError, "COnlineGameView::RunPatcher, %s%s cannot be started: %s\n", m_programFolder.c_str(),
              kPatcherFile, why.c_str());
    ShowMessage(StringEntry(217), StringEntry(21), CMessageBox::kOk, kFatalBox);
}
