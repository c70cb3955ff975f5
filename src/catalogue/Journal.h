// The journal of unsaved changes: while the catalogue differs from its list file, every command
// that changes what a save would write is recorded in a file of its own, so that a crash, a kill
// or a power cut loses nothing but the command in flight. The list file itself is never touched.
//
// Where: one file per running copy in $XDG_STATE_HOME/discat (~/.local/state/discat by default),
// which survives a reboot and is never inside the list file's folder. Its name begins with a hash
// of the list file's real path, so that a start in the same folder finds it again, and goes on
// with the process number and six letters or digits that make it unique. The copy that writes it
// holds an flock on it for as long as it runs, so a journal whose lock can be taken was left by a
// copy that no longer runs.
//
// Format (little-endian): a header, then entries one after another.
//   header: "DiscatJ\n", version (u32), content hash of the list file the
//           journal starts from (u64), its record count (i64), start time (i64, seconds since
//           1970), length of the list file's real path (u16) and the path, then a checksum of
//           all the header's bytes before it (u64);
//   entry:  payload length (u32), payload, checksum of the length and the payload (u64);
//   payload: kind (u8), time (i64), then for an insertion or an edit the list index (i64) and
//           the five texts as the record holds them (length u8 and characters each), for a
//           deletion the list index, for a sort its key (u8).
// A sort is recorded as the sort: the same sort of the same entries gives the same order again.
//
// Next to a journal, once its first entry is on disk, lies the list file it starts from, the same
// name with ".base" appended (a hard link where the file systems allow, else a copy): when the
// list file has been replaced by another copy's save since, the changes can still be replayed
// onto that content and kept as a file of their own.
#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/ProductionList.h"
#include "catalogue/ProductionRecord.h"
#include "catalogue/SortOrders.h"

namespace discat {

inline constexpr std::uint32_t kJournalVersion = 1;
// A journal larger than this is read only up to here; the rest counts as unreadable.
inline constexpr std::size_t kMaxJournalBytes = std::size_t{256} << 20;

enum class SortKey : std::uint8_t { kName = 1, kGroup = 2, kDiskId = 3 };

// The key of one of the three comparisons, and back.
std::optional<SortKey> SortKeyOf(Comparison compare);
Comparison ComparisonOf(SortKey key);

struct JournalEntry {
  enum class Kind : std::uint8_t { kInsert = 1, kEdit = 2, kDelete = 3, kSort = 4 };

  Kind kind = Kind::kSort;
  std::int64_t time = 0;
  std::int64_t index = 0;
  SortKey key = SortKey::kName;
  // demo_name, group, disk_id, size, comment, as the record holds them.
  LineStrings texts;

  // The record is read after the command stored its texts, so the entry holds them cut to the
  // fields' widths, exactly as a save would write them.
  static JournalEntry Insert(long long index, const ProductionRecord& record);
  static JournalEntry Edit(long long index, const ProductionRecord& record);
  static JournalEntry Delete(long long index);
  static JournalEntry Sort(Comparison compare);

  // Whether the command set list_changed: a sort alone asks no save question at closing.
  bool ChangesLines() const { return kind != Kind::kSort; }

  friend bool operator==(const JournalEntry&, const JournalEntry&) = default;
};

// The list file's content that a journal starts from.
struct JournalBase {
  std::uint64_t content_hash = 0;
  std::int64_t record_count = 0;
  std::int64_t started = 0;
  std::string list_path;
};

// The checksum that ends the header and each entry, over the bytes before it.
std::uint64_t JournalChecksum(std::string_view bytes);

std::string EncodeJournalHeader(const JournalBase& base);
std::string EncodeJournalEntry(const JournalEntry& entry);

struct JournalContents {
  JournalBase base;
  // The entries up to the first one that cannot be read or does not fit the catalogue (an index
  // outside the list the entries before it leave).
  std::vector<JournalEntry> entries;
  // Bytes after those entries could not be read: a torn or corrupted entry, or too much.
  bool damaged = false;
  // The byte offset just after the last good entry.
  std::size_t good_size = 0;

  long long LineChanges() const;
};

// Reads a journal's bytes, which may be anything: nothing when its header cannot be read (not a
// journal, another version, a damaged header).
std::optional<JournalContents> ReadJournal(std::string_view bytes);

// Applies the entries to a list that holds the journal's base: its record count is
// base.record_count (the entries were checked against it by ReadJournal).
void ReplayJournal(ProductionList& list, const std::vector<JournalEntry>& entries);

// The list file's path after symbolic links, absolute: what names its journals.
std::string RealListPath(const std::string& list_path);
// The folder of the journals: $XDG_STATE_HOME/discat, else $HOME/.local/state/discat; empty when
// neither is known.
std::string JournalFolder();
// The beginning of the names of the journals of the list file at list_path: a hash of its real
// path in hexadecimal, and a "-".
std::string JournalNamePrefix(const std::string& real_list_path);

// Writes one running copy's journal. The window's thread only queues entries; a thread of the
// writer's own creates the file at the first entry, appends each entry and flushes it to disk,
// so a command is on disk within moments and never waits for the disk. A failure to write (a
// full disk) ends the journal: nothing more is written, and Failed() says so.
class JournalWriter {
 public:
  JournalWriter(std::string folder, JournalBase base);
  // Writes what is queued and closes the journal; the file stays, as after a kill.
  ~JournalWriter();
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  void Add(const JournalEntry& entry);
  // Waits until every entry added is on disk or the journal failed.
  void WaitUntilWritten();
  // A normal end: removes the journal and its base copy.
  void Remove();

  bool Failed() const { return failed_; }
  // Why the journal failed, as the failure table says it ("Disk full").
  std::string Failure() const;
  // The journal's file once it exists (for tests).
  std::string Path() const;

 private:
  void StartThread();
  void StopThread();
  void Run();
  void WriteBatch();
  void Create();
  void CopyBase();
  bool Stopping() const;
  void Fail(int error_number);

  const std::string folder_;
  const JournalBase base_;
  const std::string header_;
  // The folders to make, outermost first, and the names of the file: made once, filled in with
  // the six letters or digits of the file the thread makes.
  std::vector<std::string> folders_;
  std::string temporary_;
  std::string path_;
  std::string base_path_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable written_;
  std::string pending_;
  std::string writing_;
  bool busy_ = false;
  bool stopping_ = false;
  bool created_ = false;
  bool thread_started_ = false;
  std::atomic<bool> failed_{false};
  int failure_errno_ = 0;
  int fd_ = -1;
  std::size_t size_ = 0;
  bool base_copied_ = false;
  pthread_t thread_{};
};

// A journal left by a copy that no longer runs; this program holds its lock while the object
// lives, so that no other copy takes it meanwhile.
class LeftJournal {
 public:
  LeftJournal(std::string path, int fd, std::optional<JournalContents> contents);
  ~LeftJournal();
  LeftJournal(const LeftJournal&) = delete;
  LeftJournal& operator=(const LeftJournal&) = delete;

  const std::string& Path() const { return path_; }
  // Nothing when its header cannot be read.
  const std::optional<JournalContents>& Contents() const { return contents_; }
  // The copy of the list file it starts from, when one was kept and still holds that content,
  // as a list of new records; nothing otherwise.
  std::unique_ptr<ProductionList> ReadBase() const;
  // Removes the journal and its base copy.
  void Discard();
  // Moves the journal aside under its name with ".unreadable" appended, where it is kept but no
  // longer found; gives that name.
  std::string SetAside();

 private:
  std::string path_;
  int fd_;
  std::optional<JournalContents> contents_;
};

// The journals of the list file at list_path in folder whose copies no longer run, oldest first.
std::vector<std::unique_ptr<LeftJournal>> FindLeftJournals(const std::string& folder,
                                                           const std::string& real_list_path);

}  // namespace discat
