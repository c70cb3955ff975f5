// The journal of unsaved changes in the window: each command that changed the catalogue records
// what it did, the journals that copies left when they ended without closing are offered back
// at start-up, and a normal end removes the journal.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>

#include "catalogue/RecordImages.h"
#include "toolkit/TerminationSignals.h"
#include "window/Unit1.h"

namespace discat {

namespace {

constexpr std::string_view kRecoveredName = "discat-recovered";
constexpr std::string_view kListExtension = ".lst";

// A name in the list file's folder that no file has: "discat-recovered.lst", else with "-2",
// "-3" and so on before the extension. Where the folder cannot be looked into, the first name;
// the write then fails as it would for any name.
std::string FreeRecoveredName(const std::string& folder) {
  for (int n = 1;; ++n) {
    std::string name(kRecoveredName);
    // Appended piece by piece: GCC 12 at -O3 warns falsely of overlap in "-" + to_string(n).
    if (n > 1) {
      name += '-';
      name += std::to_string(n);
    }
    name += kListExtension;
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::path(folder) / name, error) || error) {
      return name;
    }
  }
}

// Writes the list as a new list file at path. The name is taken first with an exclusive create,
// so that a file that appeared there since the question is never overwritten: that fails, and
// the journal stays for the next start.
void WriteNewList(const ProductionList& list, const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) throw IoErrorFromErrno(errno);
  ::close(fd);
  try {
    RecordWriter file(path);
    ProductionRecord buffer;
    for (const ProductionRecord* record : list.Entries()) {
      MakeSavedRecord(TextsOf(*record), buffer);
      file.Write(reinterpret_cast<const RecordImage&>(buffer));
    }
    file.Close();
  } catch (...) {
    ::unlink(path.c_str());
    throw;
  }
}

}  // namespace

void Tmainform::JournalChange(const JournalEntry& entry) {
  if (!journal_) return;
  if (journal_->Failed()) {
    if (!journal_failure_told_) {
      journal_failure_told_ = true;
      guard_.Boxes().Information(messages::JournalFailed(journal_->Failure()));
    }
    return;
  }
  journal_->Add(entry);
}

void Tmainform::EndJournal() {
  if (journal_) journal_->Remove();
}

// Only a catalogue that holds the whole list file gets a journal: changes to a part of it could
// not be replayed onto the file.
void Tmainform::OfferRecovery() {
  if (!list_hash_) return;
  const std::string real_path = RealListPath(list_file_);
  const std::string folder = JournalFolder();
  journal_ = std::make_unique<JournalWriter>(
      folder, JournalBase{*list_hash_, production_list->Count(),
                          static_cast<std::int64_t>(std::time(nullptr)), real_path});
  bool restored = false;
  for (const auto& left : FindLeftJournals(folder, real_path)) OfferLeftJournal(*left, restored);
}

// A journal replays only onto the content it starts from; once one journal is restored, the
// catalogue is no longer that content, and any other journal is offered as a file of its own.
void Tmainform::OfferLeftJournal(LeftJournal& left, bool& restored) {
  const std::optional<JournalContents>& contents = left.Contents();
  const long long changes = contents ? contents->LineChanges() : 0;
  if (changes == 0) {
    // Sorts alone ask no save question at closing, so they are not offered either.
    if (contents && !contents->damaged) return left.Discard();
    guard_.Boxes().Information(messages::UnreadableJournal(left.SetAside()));
    return;
  }
  const std::vector<JournalEntry>& entries = contents->entries;
  const long long first = entries.front().time;
  const long long last = entries.back().time;
  const bool same_base = !restored && contents->base.content_hash == *list_hash_ &&
                         contents->base.record_count == production_list->Count();
  if (same_base) {
    if (guard_.Boxes().Confirm(messages::RestoreQuestion(changes, first, last, contents->damaged),
                               toolkit::Answer::kYes) == toolkit::Answer::kYes) {
      ReplayJournal(*production_list, entries);
      list_changed = 1;
      restored = true;
      // This copy's own journal holds the restored changes before the old one goes.
      for (const JournalEntry& entry : entries) JournalChange(entry);
      journal_->WaitUntilWritten();
      FillGrid();
    } else if (toolkit::TerminationRequested()) {
      // The end of the session dismissed the box: nobody chose to discard anything.
      return;
    }
    return left.Discard();
  }
  const std::unique_ptr<ProductionList> recovered = left.ReadBase();
  if (!recovered) {
    guard_.Boxes().Information(messages::CannotRestore(changes, first, last, left.SetAside()));
    return;
  }
  const std::string folder = FolderOfListFile(list_file_);
  const std::string name = FreeRecoveredName(folder);
  if (guard_.Boxes().Confirm(
          messages::KeepRecoveredQuestion(changes, first, last, contents->damaged, name),
          toolkit::Answer::kYes) == toolkit::Answer::kYes) {
    ReplayJournal(*recovered, entries);
    WriteNewList(*recovered, folder + "/" + name);
  } else if (toolkit::TerminationRequested()) {
    return;
  }
  left.Discard();
}

}  // namespace discat
