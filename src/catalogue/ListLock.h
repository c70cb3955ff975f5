// The lock that every copy of Discat, and discat-convert, holds on the folder of "discat.lst"
// from the check whether another program changed the file until the new file is renamed into
// place and the folder flushed. No copy can then check and save between another copy's check
// and its rename, where one of the two saves would be lost without anybody being told.
//
// It is an advisory flock on the folder itself, opened read-only: renaming a new list file into
// the folder does not replace the folder, so every copy locks the same thing; nothing is left
// in the user's folder; and the system lets the lock go when its holder ends, however it ends.
//
// No copy holds the lock while it waits for its user, or another copy's window would wait as
// long: the questions come first, and the check is made again under the lock. Use, around a save:
//
//   ... ask the user; remember the file's stamp as it was when the user agreed
//   ListLock lock(path, ListLock::Wait::kUntilFree);
//   if (!lock.MaySave()) return;  // given up, see LockWaiting
//   ... check the file again (changed once more: let the lock go and ask again)
//   RecordWriter writer(path); ...; writer.Close();
//   // the lock goes with `lock`, after Close() renamed the file and flushed the folder
//
// discat-convert's import holds it the same way around its check and its write.
#pragma once

#include <functional>
#include <string>

#include "catalogue/FileCalls.h"

namespace discat {

// What a copy does while another one holds the lock.
struct LockWaiting {
  // Called once, when the lock is found taken, before the waiting starts.
  std::function<void()> on_wait;
  // Asked again and again while waiting; true stops the waiting without the lock (the program
  // is being ended).
  std::function<bool()> give_up;
  // Called between two tries: a window handles its events here, so that it stays painted and
  // answering while it waits.
  std::function<void()> between_tries;
};

class ListLock {
 public:
  enum class Wait { kUntilFree, kNo };
  enum class State {
    kHeld,
    // Another copy holds the lock (only with Wait::kNo).
    kTakenByAnother,
    // The waiting was given up.
    kGivenUp,
    // The folder cannot be locked: it cannot be opened for reading, or its file system has no
    // flock (some network file systems). A save goes on without the lock, as it always did.
    kUnavailable,
  };

  // Takes the lock of the folder that holds the list file at list_path, after symbolic links:
  // the folder in which a save makes its temporary file and renames it.
  ListLock(const std::string& list_path, Wait wait, const LockWaiting& waiting = {},
           const FileCalls& calls = FileCalls::System());
  ~ListLock();
  ListLock(const ListLock&) = delete;
  ListLock& operator=(const ListLock&) = delete;

  State GetState() const { return state_; }
  bool Held() const { return state_ == State::kHeld; }
  // Whether a save may go on: the lock is held, or the folder cannot be locked at all.
  bool MaySave() const { return state_ == State::kHeld || state_ == State::kUnavailable; }
  // The open folder while the lock is held, -1 otherwise.
  int FolderDescriptor() const { return Held() ? folder_ : -1; }

 private:
  // One try without waiting: kHeld, kTakenByAnother or kUnavailable.
  State TryOnce();

  const FileCalls& calls_;
  int folder_ = -1;
  State state_ = State::kUnavailable;
};

}  // namespace discat
