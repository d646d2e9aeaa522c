/*
 * Takes patches from the server's offer to the start of the patcher, driven by messages and by one
 * Step per frame. The two requests lead to OnPatchData, which collects entries until both lists
 * have ended and then opens the dialog. The dialog's download command sets the Downloading flag;
 * from then on Step follows the current fetch, reports a failure, starts the next pending entry or
 * finishes. The entry states in m_patches carry the progress from one frame to the next, and at
 * most one fetch exists at a time.
 */
#include "online/lobby/PatchUpdater.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "online/lobby/LobbyText.h"
#include "online/lobby/OnlineGameView.h"
#include "online/lobby/PatchControlDlg.h"
#include "online/lobby/PatchSignature.h"
#include "online/lobby/ProgramFolder.h"
#include "online/protocol/HttpText.h"
#include "online/protocol/OnlineConnection.h"
#include "online/protocol/OnlineSender.h"
#include "ui/RootPane.h"
#include "ui/dialogs/MessageBox.h"

#include <cstdio>
#include <fstream>
#include <strings.h>

namespace {

constexpr const char *kAppName = "ZAVoro";
constexpr const char *kPatcherName = "PPatch";
constexpr const char *kDefaultKeyFile = "PatchKey.pem";
constexpr int kDialogLayer = kLayerFrontWindow;

// "fix.exe" becomes ".fix.exe.part". IsSafePatchName refuses names with a leading '.', so a part
// file cannot collide with a patch's final name.
std::string PartName(const std::string &name) { return "." + name + ".part"; }

// The first two digits of a version text, joined by '.'; "0.0" without two.
std::string TwoDigits(const std::string &text)
{
    // "1.23" gives "1.2", "v10" gives "1.0", and "7" gives "0.0".
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9' && digits.size() < 2)
            digits += c;
    return digits.size() == 2 ? std::string(1, digits[0]) + "." + digits[1] : "0.0";
}

} // namespace

CPatchUpdater::CPatchUpdater(COnlineGameView &view) : m_view(view) {}

CPatchUpdater::~CPatchUpdater() = default;

const std::string &CPatchUpdater::Folder() const { return m_view.ProgramFolder(); }

std::string CPatchUpdater::PublicKeyPath() const
{
    CIniFile *app = m_view.Display() ? m_view.Display()->AppIni() : nullptr;
    const std::string key = app ? app->GetString("MultiPlayer", "PatchPublicKey", kDefaultKeyFile) : kDefaultKeyFile;
    // An absolute path is used as it stands and anything else is taken relative to the program
    // folder. The parts are joined without a separator, so Folder() has to end in '/'.
    return !key.empty() && key[0] == '/' ? key : Folder() + key;
}

bool CPatchUpdater::VerifyPatch(const std::string &path, std::string *why)
{
    std::string reason;
    const bool passed = VerifyPatchFile(path, path + kSignatureSuffix, PublicKeyPath(), &reason);
    if (!passed)
        LogPrintf(kLogError, "CPatchUpdater::VerifyPatch, %s: %s\n", path.c_str(), reason.c_str());
    if (why)
        *why = reason;
    return passed;
}

bool CPatchUpdater::LoadWaiting()
{
    // The verifier is a plain function pointer, so the lambda captures nothing and gets this
    // object through the context argument. VerifyPatch logs the reason for a refusal, which is why
    // none is asked for here.
    m_patches.LoadFromIni(
        Folder(), m_view.ProgramFile(),
        [](const std::string &path, void *updater) {
            return static_cast<CPatchUpdater *>(updater)->VerifyPatch(path, nullptr);
        },
        this);
    return m_patches.FilesPresent();
}

void CPatchUpdater::CloseDialog() { m_view.CloseDialog(m_dialog); }

// ---- the queries -------------------------------------------------------------------------------------------

void CPatchUpdater::RequestPatcherPatches()
{
    // Counts as replied until a query really goes out. Without a patcher file no reply will come,
    // and RepliesComplete must then depend on the program's list alone.
    m_patches.SetPatcherReplied(true);
    COnlineSender *client = m_view.GetOnlineClient();
    std::ifstream patcher(Folder() + kPatcherFile, std::ios::binary);
    if (!client || !patcher)
        return;
    std::ifstream versionFile(Folder() + kPatcherVersionFile);
    // A missing version file leaves this empty, and TwoDigits turns it into "0.0".
    std::string version;
    std::getline(versionFile, version);
    m_patches.SetPatcherReplied(false);
    // OnPatchData tells the two lists apart by this last text, ignoring case; change it there as
    // well.
    client->RequestPatches(TwoDigits(version), "", kPatcherName, 0, 10, "PATCHP");
}

void CPatchUpdater::RequestAppPatches()
{
    COnlineSender *client = m_view.GetOnlineClient();
    if (!client)
        return;
    CDisplay *display = m_view.Display();
    const std::string text = display ? display->Version() : "";
    // Takes the first and third characters, so "1.23" gives "1.2"; a text shorter than three
    // characters gives "0.0".
    const std::string version = text.size() >= 3 ? std::string(1, text[0]) + "." + text[2] : "0.0";
    CIniFile *user = display ? display->GetUserIni() : nullptr;
    // A non-empty user setting replaces the program name in the query.
    const std::string only = user ? user->GetString(COnlineGameView::kSection, "PellrowVersionOnly", "") : "";
    client->RequestPatches(version, "", only.empty() ? kAppName : only, 0, 10, "PATCHAPP");
}

// ---- the replies -------------------------------------------------------------------------------------------

void CPatchUpdater::OpenDialog()
{
    auto *dialog = new CPatchControlDlg(m_view.Display(), &m_view);
    if (!dialog->Create()) {
        delete dialog;
        return;
    }
    dialog->SetModal(1);
    dialog->SetLayer(kDialogLayer);
    // The row number is kept in the entry because OnProgress reports only for entries that have a
    // row.
    for (PatchEntry &entry : m_patches.Entries())
        entry.row = dialog->AddPatch(entry.name, entry.size);
    dialog->AddSummaryRow();
    m_dialog = dialog;
    if (m_view.Display())
        m_view.Display()->AddPane(dialog);
}

void CPatchUpdater::OnPatchData(const Message &message)
{
    const PatchData &patch = *static_cast<PatchData *>(message.message_data);
    const int kind = strcasecmp(message.MessageId.c_str(), "patchapp") == 0 ? kAppPatch
                     : strcasecmp(message.MessageId.c_str(), "patchp") == 0 ? kPatcherPatch
                                                                            : kOtherPatch;
    // A record without a positive size is the end of its list, not a patch. An end under another
    // message id sets neither flag.
    if (patch.size <= 0) {
        if (kind == kAppPatch)
            m_patches.SetAppReplied(true);
        else if (kind == kPatcherPatch)
            m_patches.SetPatcherReplied(true);
        if (!m_patches.RepliesComplete())
            return;
        if (m_patches.HasPending() && !m_dialog)
            OpenDialog();
        // The lobby comes first and the dialog is activated after it, so that the dialog ends up
        // in front.
        m_view.EnterLobby();
        if (m_dialog && m_view.Root())
            m_view.Root()->Activate(m_dialog);
        return;
    }
    PatchEntry entry;
    entry.localFile = PatchFileOfUrl(patch.download);
    // This patch was downloaded earlier and waits for the patcher, so it is noted as present and
    // not fetched a second time.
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

void CPatchUpdater::OnDialogCommand(int command)
{
    if (command == IDCANCEL) {
        // The fetch is stopped and its files removed before the view leaves online play.
        CancelDownload();
        m_view.LeaveOnlinePlay();
    } else if (command == CPatchControlDlg::kDownload) {
        // Nothing is fetched here; the next Step sees the flag and starts.
        m_patches.SetDownloading(true);
    } else if (command == CPatchControlDlg::kApply) {
        // The dialog goes first because ApplyPatches does not come back when the patcher starts.
        CloseDialog();
        ApplyPatches();
    }
}

void CPatchUpdater::OnProgress(intptr_t bytes)
{
    // The count arrives as a posted message, so the download may have ended by now; then no entry
    // is found and the count is dropped.
    PatchEntry *entry = m_patches.FindByState(kPatchDownloading);
    if (m_dialog && entry && entry->row != -1 && entry->size != -1)
        m_dialog->SetProgress(bytes, false);
}

// ---- the downloads -----------------------------------------------------------------------------------------

void CPatchUpdater::DownloadNext()
{
    PatchEntry *entry = m_patches.FindByState(kPatchPending);
    if (!m_view.GetOnlineClient() || !entry)
        return;
    HttpUrl url;
    // A refused entry is marked failed, not skipped, so the next Step ends the whole run with a
    // message. The name is tested before it becomes part of any path.
    if (!IsSafePatchName(entry->localFile, m_view.ProgramFile())) {
        LogPrintf(kLogError, "CPatchUpdater::DownloadNext, the name \"%s\" is refused\n", entry->localFile.c_str());
        entry->state = kPatchFailed;
        return;
    }
    // The host is compared without regard to case, as host names are.
    if (!ParseHttpUrl(entry->url, url) || strcasecmp(url.host.c_str(), m_view.Host().c_str()) != 0) {
        LogPrintf(kLogError, "CPatchUpdater::DownloadNext, %s is not on the game server\n", entry->url.c_str());
        entry->state = kPatchFailed;
        return;
    }
    entry->state = kPatchDownloading;
    entry->bytes = 0;
    m_fetch = std::make_unique<CPatchFetch>(entry->url, Folder() + PartName(entry->localFile),
                                            Folder() + PartName(entry->localFile + kSignatureSuffix), entry->size);
}

void CPatchUpdater::Follow(PatchEntry &entry)
{
    // An entry marked as downloading with no fetch behind it would otherwise hold up Step for
    // good.
    if (!m_fetch) {
        entry.state = kPatchFailed;
        return;
    }
    std::string error;
    const long long before = entry.bytes;
    const CPatchFetch::State state = m_fetch->Poll(&entry.bytes, &error);
    // Posted only when the count has changed, so a stalled download does not fill the message
    // queue.
    if (entry.bytes != before)
        m_view.Post(&m_view, UM_COMMAND, COnlineGameView::kDownloadProgressId, intptr_t(entry.bytes));
    if (state == CPatchFetch::State::Running)
        return;
    // After a complete fetch the destructor leaves both part files in place, and Complete needs
    // them.
    m_fetch.reset();
    if (state == CPatchFetch::State::Failed) {
        LogPrintf(kLogError, "CPatchUpdater::Step, %s: %s", entry.url.c_str(), error.c_str());
        entry.failure = error;
        entry.state = kPatchFailed;
        return;
    }
    Complete(entry);
}

void CPatchUpdater::CancelDownload()
{
    if (!m_fetch)
        return;
    // Destroying the fetch stops the worker and removes its files; the entry must then leave the
    // downloading state, since nothing is left to follow.
    m_fetch.reset();
    if (PatchEntry *entry = m_patches.FindByState(kPatchDownloading))
        entry->state = kPatchFailed;
}

void CPatchUpdater::Complete(PatchEntry &entry)
{
    const std::string part = Folder() + PartName(entry.localFile);
    const std::string signaturePart = Folder() + PartName(entry.localFile + kSignatureSuffix);
    std::string why;
    // The check runs on the part files, so a patch never gets its final name before its signature
    // has passed.
    bool passed = VerifyPatchFile(part, signaturePart, PublicKeyPath(), &why);
    const std::string final = Folder() + entry.localFile;
    // The signature is renamed along with the patch because LoadWaiting checks the pair again on a
    // later run. If a rename fails, why stays empty and the player sees the message without a
    // reason.
    if (passed)
        passed = std::rename(part.c_str(), final.c_str()) == 0 &&
                 std::rename(signaturePart.c_str(), (final + kSignatureSuffix).c_str()) == 0;
    if (!passed) {
        LogPrintf(kLogError, "CPatchUpdater::Complete, %s does not pass its check: %s\n", entry.localFile.c_str(),
                  why.c_str());
        std::remove(part.c_str());
        std::remove(signaturePart.c_str());
        // Step and the log expect a reason to end in a line feed, so one is added where it is
        // missing.
        entry.failure = why.empty() || why.back() == '\n' ? why : why + "\n";
        entry.state = kPatchFailed;
        return;
    }
    if (m_dialog)
        m_dialog->SetProgress(entry.bytes, true);
    // Patches of the other kinds stay out of the list, which is how Finish can tell that there is
    // nothing to apply.
    if (entry.kind == kAppPatch)
        AppendPatchFile(Folder(), entry.localFile);
    entry.state = kPatchDone;
}

void CPatchUpdater::Step()
{
    if (!m_patches.Downloading())
        return;
    // The order of these tests matters: a running download is followed to its end, and a failure
    // is reported before anything pending starts. One failed patch therefore stops the rest.
    if (PatchEntry *entry = m_patches.FindByState(kPatchDownloading)) {
        Follow(*entry);
        return;
    }
    if (const PatchEntry *failed = m_patches.FindByState(kPatchFailed)) {
        m_patches.SetDownloading(false);
        // The reason goes with the box, so a silent server is told as one.
        const std::string why = failed->failure.empty() ? "" : "\n" + failed->failure;
        m_view.ShowMessage(StringEntry(IDS_ONLINE_UPDATEFAILED) + why, StringEntry(IDS_ONLINE_CAPTION),
                           CMessageBox::kOk, COnlineGameView::kFatalBox);
        return;
    }
    if (m_patches.HasPending()) {
        DownloadNext();
        return;
    }
    Finish();
}

void CPatchUpdater::Finish()
{
    m_patches.SetDownloading(false);
    if (!m_dialog)
        return;
    // The connection may have been lost during the downloads, so it is looked at again before the
    // dialog offers to apply them.
    const COnlineConnection *connection = m_view.Connection();
    const int state = connection ? connection->GetState() : kNotOperational;
    if (state == kNotOperational || state == 3) {
        CloseDialog();
        m_view.ShowMessage(StringEntry(IDS_ONLINE_NOTCONNECTED), StringEntry(IDS_ONLINE_CAPTION), CMessageBox::kOk,
                           COnlineGameView::kFatalBox);
    } else if (CountPatchFiles(Folder()) < 1) {
        // Only the patcher's files came: the lobby stays.
        CloseDialog();
    } else {
        // The dialog stays open and now offers the apply command, which comes back through
        // OnDialogCommand.
        m_dialog->ReceiveEvent({CPatchControlDlg::kShowApply, CPatchControlDlg::kApply, 0});
    }
}

// ---- the patcher -------------------------------------------------------------------------------------------------

void CPatchUpdater::ApplyPatches()
{
    // Each object loads its own copy of the whole file and saves all of it. "Return" must
    // therefore be opened after "Path" is saved, or its save would write the file back without the
    // new Path.
    CIniListValue path, back;
    const std::string ini = Folder() + kPatchesIni;
    if (path.Open(ini, "Patches", "Path")) {
        // Append adds to a value already there, so a path left from an earlier run has to go
        // first.
        path.DeleteKey();
        path.Append(Folder());
    }
    if (back.Open(ini, "Patches", "Return")) {
        back.DeleteKey();
        back.Append(Folder() + m_view.ProgramFile());
    }
    RunPatcher();
}

void CPatchUpdater::RunPatcher()
{
    // Nothing of the game may be left open or running when it goes.
    m_view.ReleaseForPatcher();
    std::string why;
    // On success the patcher takes this program's place and the call does not return, so the lines
    // below run only after a failure.
    ReplaceProgram(Folder() + kPatcherFile, {Folder() + kPatchesIni}, &why);
    LogPrintf(kLogError, "CPatchUpdater::RunPatcher, %s%s cannot be started: %s\n", Folder().c_str(), kPatcherFile,
              why.c_str());
    m_view.ShowMessage(StringEntry(IDS_ONLINE_UPDATERFAILED), StringEntry(IDS_ONLINE_CAPTION), CMessageBox::kOk,
                       COnlineGameView::kFatalBox);
}
