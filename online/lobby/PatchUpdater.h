#pragma once

// Updates of the program from the game server, for the online view: the two
// patch queries after login and their replies, the update dialog, the
// downloads (on a worker, followed a frame at a time), the check of every
// downloaded file against the installed public key, "Patches.ini", and the
// patcher that replaces the program.
//
// A download goes to a hidden file (".<name>.part") beside the program and
// gets its name, and its place in Patches.ini, only once its detached
// signature ("<url>.sig", from the same host) has passed; otherwise it is
// deleted. Only plain names of no file of the program are ever written, and
// only from the configured game server's host.
//
// The updater owns the update dialog; the view routes the dialog's
// notifications and the patch records to it.

#include "online/lobby/PatchFetch.h"
#include "online/lobby/PatchList.h"

#include <cstdint>
#include <memory>
#include <string>

class COnlineGameView;
class CPatchControlDlg;
struct Message;

class CPatchUpdater {
public:
    explicit CPatchUpdater(COnlineGameView &view);
    ~CPatchUpdater();
    CPatchUpdater(const CPatchUpdater &) = delete;
    CPatchUpdater &operator=(const CPatchUpdater &) = delete;

    // Reads the updates downloaded earlier and not yet installed (each one
    // checked again); true when some wait for the player's yes.
    bool LoadWaiting();
    // The two queries sent after login: the patcher's and the program's.
    void RequestPatcherPatches();
    void RequestAppPatches();
    // A patch record, or the end of one of the two lists; when both lists
    // are complete the lobby is entered with the update dialog on top when
    // there is anything to fetch.
    void OnPatchData(const Message &message);
    // A frame of the downloads, while the player has asked for them.
    void Step();
    // The update dialog's buttons: cancel (leaves online play), download,
    // apply.
    void OnDialogCommand(int command);
    // The worker's byte count, posted to the view as a notification.
    void OnProgress(intptr_t bytes);
    // Stops the download under way; its files go.
    void CancelDownload();
    // Writes Path and Return and starts the patcher in place of the
    // program; returns only when it could not be started.
    void ApplyPatches();
    void RunPatcher();
    // A downloaded file's check against the installed key.
    bool VerifyPatch(const std::string &path, std::string *why);
    std::string PublicKeyPath() const;
    // The update dialog goes (when the view closes).
    void CloseDialog();

    CPatchList &Patches() { return m_patches; }
    CPatchControlDlg *Dialog() const { return m_dialog; }

private:
    void OpenDialog();
    void DownloadNext();
    void Follow(PatchEntry &entry);
    void Complete(PatchEntry &entry);
    void Finish();
    const std::string &Folder() const;

    COnlineGameView &m_view;
    CPatchList m_patches;
    std::unique_ptr<CPatchFetch> m_fetch; // the patch on its way
    CPatchControlDlg *m_dialog = nullptr;
};
