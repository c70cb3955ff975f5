#include "catalogue/Journal.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <numeric>

#include "catalogue/ListFile.h"
#include "catalogue/RecordImages.h"

namespace discat {

namespace {

constexpr std::string_view kMagic = "DiscatJ\n";
constexpr std::array<std::size_t, 5> kCapacities = {
    decltype(ProductionRecord::demo_name)::kCapacity, decltype(ProductionRecord::group)::kCapacity,
    decltype(ProductionRecord::disk_id)::kCapacity, decltype(ProductionRecord::size)::kCapacity,
    decltype(ProductionRecord::comment)::kCapacity};
// The largest payload: kind, time, index and five texts at their widths, each after its length.
constexpr std::size_t kMaxPayload =
    1 + 8 + 8 + kCapacities.size() +
    std::accumulate(kCapacities.begin(), kCapacities.end(), std::size_t{0});
constexpr std::string_view kBaseSuffix = ".base";
constexpr std::string_view kNewPrefix = ".new-";
constexpr std::size_t kCopyPiece = std::size_t{4} << 20;
constexpr std::size_t kThreadStack = std::size_t{256} << 10;

// FNV-1a over 64 bits: enough to tell a torn or damaged entry from a whole one.
std::uint64_t Checksum(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3;
  }
  return hash;
}

void PutInteger(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// Reads little-endian integers and texts from bytes; any read past the end makes it fail, and
// every later read then fails too.
class ByteCursor {
 public:
  explicit ByteCursor(std::string_view bytes) : bytes_(bytes) {}

  std::uint64_t Integer(int bytes) {
    if (!Has(static_cast<std::size_t>(bytes))) return 0;
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
      value |= std::uint64_t{static_cast<unsigned char>(bytes_[position_ + i])} << (8 * i);
    }
    position_ += static_cast<std::size_t>(bytes);
    return value;
  }
  std::string_view Bytes(std::size_t count) {
    if (!Has(count)) return {};
    const std::string_view taken = bytes_.substr(position_, count);
    position_ += count;
    return taken;
  }
  bool Ok() const { return ok_; }
  std::size_t Position() const { return position_; }
  bool AtEnd() const { return position_ == bytes_.size(); }

 private:
  bool Has(std::size_t count) {
    if (ok_ && bytes_.size() - position_ >= count) return true;
    ok_ = false;
    return false;
  }

  std::string_view bytes_;
  std::size_t position_ = 0;
  bool ok_ = true;
};

std::int64_t Now() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

JournalEntry LineEntry(JournalEntry::Kind kind, long long index, const ProductionRecord& record) {
  JournalEntry entry;
  entry.kind = kind;
  entry.time = Now();
  entry.index = index;
  entry.texts = StringsOf(TextsOf(record));
  return entry;
}

bool HasTexts(JournalEntry::Kind kind) {
  return kind == JournalEntry::Kind::kInsert || kind == JournalEntry::Kind::kEdit;
}

// The entry in an entry's payload, or nothing when the payload is not exactly one entry.
std::optional<JournalEntry> DecodePayload(std::string_view payload) {
  ByteCursor cursor(payload);
  JournalEntry entry;
  const auto kind = cursor.Integer(1);
  if (kind < 1 || kind > 4) return std::nullopt;
  entry.kind = static_cast<JournalEntry::Kind>(kind);
  entry.time = static_cast<std::int64_t>(cursor.Integer(8));
  if (entry.kind == JournalEntry::Kind::kSort) {
    const auto key = cursor.Integer(1);
    if (key < 1 || key > 3) return std::nullopt;
    entry.key = static_cast<SortKey>(key);
  } else {
    entry.index = static_cast<std::int64_t>(cursor.Integer(8));
  }
  if (HasTexts(entry.kind)) {
    for (std::size_t i = 0; i < entry.texts.size(); ++i) {
      const auto length = cursor.Integer(1);
      if (length > kCapacities[i]) return std::nullopt;
      entry.texts[i] = std::string(cursor.Bytes(length));
    }
  }
  if (!cursor.Ok() || !cursor.AtEnd()) return std::nullopt;
  return entry;
}

// Whether the entry fits a list of count entries, and the count after it.
bool FitsList(const JournalEntry& entry, std::int64_t& count) {
  switch (entry.kind) {
    case JournalEntry::Kind::kInsert:
      if (entry.index < 0 || entry.index > count) return false;
      ++count;
      return true;
    case JournalEntry::Kind::kEdit:
      return entry.index >= 0 && entry.index < count;
    case JournalEntry::Kind::kDelete:
      if (entry.index < 0 || entry.index >= count) return false;
      --count;
      return true;
    case JournalEntry::Kind::kSort:
      return true;
  }
  return false;
}

std::optional<JournalBase> DecodeHeader(ByteCursor& cursor, std::string_view bytes) {
  if (cursor.Bytes(kMagic.size()) != kMagic) return std::nullopt;
  if (cursor.Integer(4) != kJournalVersion) return std::nullopt;
  JournalBase base;
  base.content_hash = cursor.Integer(8);
  base.record_count = static_cast<std::int64_t>(cursor.Integer(8));
  base.started = static_cast<std::int64_t>(cursor.Integer(8));
  const auto path_length = cursor.Integer(2);
  base.list_path = std::string(cursor.Bytes(path_length));
  const std::size_t header_size = cursor.Position();
  const std::uint64_t checksum = cursor.Integer(8);
  if (!cursor.Ok() || checksum != Checksum(bytes.substr(0, header_size))) return std::nullopt;
  // A list file of more than this many records does not fit in any memory.
  if (base.record_count < 0 || base.record_count > (std::int64_t{1} << 40)) return std::nullopt;
  return base;
}

std::string BasePath(const std::string& journal_path) {
  return journal_path + std::string(kBaseSuffix);
}

// The whole file behind fd, or at most limit bytes of it; too_large is set when there is more.
std::string ReadWhole(int fd, std::size_t limit, bool& too_large) {
  std::string bytes;
  char buffer[65536];
  too_large = false;
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    if (bytes.size() > limit) {
      bytes.resize(limit);
      too_large = true;
      break;
    }
  }
  return bytes;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    if (written == 0) {
      errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Copies the next piece of from into to: in the kernel where the file systems allow it, else
// through a buffer. The number of bytes copied, 0 at the end, -1 on a failure.
ssize_t CopyPiece(int from, int to) {
  const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, kCopyPiece, 0);
  if (copied >= 0 ||
      (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)) {
    return copied;
  }
  char buffer[16384];
  const ssize_t got = ::read(from, buffer, sizeof buffer);
  if (got <= 0) return got;
  return WriteAll(to, std::string_view(buffer, static_cast<std::size_t>(got))) ? got : -1;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::optional<SortKey> SortKeyOf(Comparison compare) {
  if (compare == CompareByName) return SortKey::kName;
  if (compare == CompareByGroup) return SortKey::kGroup;
  if (compare == CompareByDiskId) return SortKey::kDiskId;
  return std::nullopt;
}

Comparison ComparisonOf(SortKey key) {
  switch (key) {
    case SortKey::kGroup:
      return CompareByGroup;
    case SortKey::kDiskId:
      return CompareByDiskId;
    case SortKey::kName:
      break;
  }
  return CompareByName;
}

JournalEntry JournalEntry::Insert(long long index, const ProductionRecord& record) {
  return LineEntry(Kind::kInsert, index, record);
}

JournalEntry JournalEntry::Edit(long long index, const ProductionRecord& record) {
  return LineEntry(Kind::kEdit, index, record);
}

JournalEntry JournalEntry::Delete(long long index) {
  JournalEntry entry;
  entry.kind = Kind::kDelete;
  entry.time = Now();
  entry.index = index;
  return entry;
}

JournalEntry JournalEntry::Sort(Comparison compare) {
  JournalEntry entry;
  entry.kind = Kind::kSort;
  entry.time = Now();
  entry.key = SortKeyOf(compare).value_or(SortKey::kName);
  return entry;
}

long long JournalContents::LineChanges() const {
  return std::count_if(entries.begin(), entries.end(),
                       [](const JournalEntry& entry) { return entry.ChangesLines(); });
}

std::uint64_t JournalChecksum(std::string_view bytes) {
  return Checksum(bytes);
}

std::string EncodeJournalHeader(const JournalBase& base) {
  std::string out(kMagic);
  PutInteger(out, kJournalVersion, 4);
  PutInteger(out, base.content_hash, 8);
  PutInteger(out, static_cast<std::uint64_t>(base.record_count), 8);
  PutInteger(out, static_cast<std::uint64_t>(base.started), 8);
  const std::size_t path_length = std::min<std::size_t>(base.list_path.size(), 0xffff);
  PutInteger(out, path_length, 2);
  out.append(base.list_path, 0, path_length);
  PutInteger(out, Checksum(out), 8);
  return out;
}

std::string EncodeJournalEntry(const JournalEntry& entry) {
  std::string payload;
  PutInteger(payload, static_cast<std::uint8_t>(entry.kind), 1);
  PutInteger(payload, static_cast<std::uint64_t>(entry.time), 8);
  if (entry.kind == JournalEntry::Kind::kSort) {
    PutInteger(payload, static_cast<std::uint8_t>(entry.key), 1);
  } else {
    PutInteger(payload, static_cast<std::uint64_t>(entry.index), 8);
  }
  if (HasTexts(entry.kind)) {
    for (std::size_t i = 0; i < entry.texts.size(); ++i) {
      const std::size_t length = std::min(entry.texts[i].size(), kCapacities[i]);
      PutInteger(payload, length, 1);
      payload.append(entry.texts[i], 0, length);
    }
  }
  std::string out;
  PutInteger(out, payload.size(), 4);
  out += payload;
  PutInteger(out, Checksum(out), 8);
  return out;
}

std::optional<JournalContents> ReadJournal(std::string_view bytes) {
  ByteCursor cursor(bytes);
  std::optional<JournalBase> base = DecodeHeader(cursor, bytes);
  if (!base) return std::nullopt;
  JournalContents contents;
  contents.base = std::move(*base);
  contents.good_size = cursor.Position();
  std::int64_t count = contents.base.record_count;
  while (!cursor.AtEnd()) {
    const std::size_t start = cursor.Position();
    const auto length = cursor.Integer(4);
    if (!cursor.Ok() || length > kMaxPayload) break;
    const std::string_view payload = cursor.Bytes(length);
    const std::uint64_t checksum = cursor.Integer(8);
    if (!cursor.Ok()) break;
    if (checksum != Checksum(bytes.substr(start, 4 + length))) break;
    std::optional<JournalEntry> entry = DecodePayload(payload);
    if (!entry || !FitsList(*entry, count)) break;
    contents.entries.push_back(std::move(*entry));
    contents.good_size = cursor.Position();
  }
  contents.damaged = contents.good_size != bytes.size();
  return contents;
}

void ReplayJournal(ProductionList& list, const std::vector<JournalEntry>& entries) {
  for (const JournalEntry& entry : entries) {
    switch (entry.kind) {
      case JournalEntry::Kind::kInsert: {
        ProductionRecord* record = list.NewRecord();
        CopyLineTexts(*record, ViewOf(entry.texts));
        record->shown = 1;
        try {
          list.Insert(entry.index, record);
        } catch (...) {
          list.FreeRecord(record);
          throw;
        }
        break;
      }
      case JournalEntry::Kind::kEdit:
        CopyLineTexts(*list.At(entry.index), ViewOf(entry.texts));
        break;
      case JournalEntry::Kind::kDelete: {
        ProductionRecord* record = list.At(entry.index);
        list.Remove(entry.index);
        list.FreeRecord(record);
        break;
      }
      case JournalEntry::Kind::kSort:
        SortList(list, ComparisonOf(entry.key));
        break;
    }
  }
}

std::string RealListPath(const std::string& list_path) {
  std::error_code error;
  const std::filesystem::path real =
      std::filesystem::weakly_canonical(std::filesystem::absolute(list_path, error), error);
  return error ? list_path : real.string();
}

std::string JournalFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::string(state) + "/discat";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/discat";
  return {};
}

std::string JournalNamePrefix(const std::string& real_list_path) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx",
                static_cast<unsigned long long>(Checksum(real_list_path)));
  return std::string(hex) + "-";
}

// JournalWriter.

JournalWriter::JournalWriter(std::string folder, JournalBase base)
    : folder_(std::move(folder)), base_(std::move(base)), header_(EncodeJournalHeader(base_)) {
  // Every name the thread needs is made here, so that the thread allocates nothing.
  const std::string prefix = JournalNamePrefix(base_.list_path);
  temporary_ = folder_ + "/" + std::string(kNewPrefix) + prefix + "XXXXXX";
  path_ = folder_ + "/" + prefix + std::to_string(::getpid()) + "-XXXXXX";
  base_path_ = BasePath(path_);
  for (std::filesystem::path folder_path(folder_);
       folder_path.has_relative_path() && folder_path != folder_path.parent_path();
       folder_path = folder_path.parent_path()) {
    folders_.insert(folders_.begin(), folder_path.string());
  }
}

JournalWriter::~JournalWriter() {
  StopThread();
  if (fd_ >= 0) ::close(fd_);
}

void JournalWriter::Add(const JournalEntry& entry) {
  const std::string bytes = EncodeJournalEntry(entry);
  {
    std::lock_guard lock(mutex_);
    if (failed_ || stopping_) return;
    pending_ += bytes;
    if (!thread_started_) StartThread();
  }
  wake_.notify_all();
}

// The thread gets a small stack of its own, and allocates nothing, so that it takes almost none
// of the address space that a capped program needs for its catalogue.
void JournalWriter::StartThread() {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kThreadStack);
  const int error = pthread_create(
      &thread_, &attributes,
      [](void* writer) -> void* {
        static_cast<JournalWriter*>(writer)->Run();
        return nullptr;
      },
      this);
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    // No thread to be had (memory or processes run out): the journal ends, the work goes on.
    failure_errno_ = error;
    failed_ = true;
    pending_.clear();
    return;
  }
  thread_started_ = true;
}

void JournalWriter::StopThread() {
  bool started;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    started = thread_started_;
  }
  wake_.notify_all();
  if (started) pthread_join(thread_, nullptr);
  std::lock_guard lock(mutex_);
  thread_started_ = false;
}

void JournalWriter::WaitUntilWritten() {
  std::unique_lock lock(mutex_);
  written_.wait(lock, [this] { return (pending_.empty() && !busy_) || !thread_started_; });
}

void JournalWriter::Remove() {
  StopThread();
  if (fd_ < 0) return;
  // Removed while still locked: a copy that starts meanwhile and waits for the lock then finds
  // the name gone.
  ::unlink(base_path_.c_str());
  ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
}

std::string JournalWriter::Failure() const {
  std::lock_guard lock(mutex_);
  return failed_ ? IoErrorFromErrno(failure_errno_).what() : "";
}

std::string JournalWriter::Path() const {
  std::lock_guard lock(mutex_);
  return created_ ? path_ : "";
}

// Two buffers take turns: the window's thread appends to pending_ while this thread writes
// writing_, and clearing keeps a buffer's room for its next turn.
void JournalWriter::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
    if (pending_.empty()) break;
    writing_.swap(pending_);
    busy_ = true;
    lock.unlock();
    if (!failed_) WriteBatch();
    lock.lock();
    writing_.clear();
    busy_ = false;
    written_.notify_all();
  }
}

void JournalWriter::WriteBatch() {
  if (fd_ < 0) Create();
  if (failed_) return;
  if (!WriteAll(fd_, writing_) || ::fdatasync(fd_) != 0) {
    const int error = errno;
    // A torn entry would only be dropped at reading; cutting it off keeps the file clean.
    [[maybe_unused]] const int ignored = ::ftruncate(fd_, static_cast<off_t>(size_));
    return Fail(error);
  }
  size_ += writing_.size();
  if (!base_copied_) CopyBase();
}

// The file is made under a name that no search looks at, locked, given its header and flushed,
// and only then linked under its journal name: a copy that starts meanwhile never finds a
// journal without its lock or its header.
void JournalWriter::Create() {
  if (folder_.empty()) return Fail(ENOENT);
  for (const std::string& folder : folders_) ::mkdir(folder.c_str(), 0700);
  const std::size_t unique_at = temporary_.size() - 6;
  for (int attempt = 0; attempt < 10; ++attempt) {
    std::memcpy(temporary_.data() + unique_at, "XXXXXX", 6);
    const int fd = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd < 0) return Fail(errno);
    std::memcpy(path_.data() + path_.size() - 6, temporary_.data() + unique_at, 6);
    std::memcpy(base_path_.data() + path_.size() - 6, temporary_.data() + unique_at, 6);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !WriteAll(fd, header_) || ::fdatasync(fd) != 0) {
      const int error = errno;
      ::unlink(temporary_.c_str());
      ::close(fd);
      return Fail(error);
    }
    const int linked = ::link(temporary_.c_str(), path_.c_str());
    const int link_error = errno;
    ::unlink(temporary_.c_str());
    if (linked != 0) {
      ::close(fd);
      if (link_error == EEXIST) continue;
      return Fail(link_error);
    }
    SyncFolder(folder_);
    fd_ = fd;
    size_ = header_.size();
    std::lock_guard lock(mutex_);
    created_ = true;
    return;
  }
  Fail(EEXIST);
}

// The list file as it is now, which LeftJournal::ReadBase checks against the content the journal
// starts from: another program may have saved since this copy loaded it. A hard link costs
// nothing and keeps that content for as long as the journal lives, since a save puts a new file
// in the list file's place and leaves the old one alone; only where no link can be made (another
// file system) is the file copied. Neither ever writes into the list file.
void JournalWriter::CopyBase() {
  base_copied_ = true;
  if (::link(base_.list_path.c_str(), base_path_.c_str()) == 0) return;
  const int from = ::open(base_.list_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return;
  const int to = ::open(base_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  bool copied = to >= 0;
  // In pieces, so that the end of the program never waits long for a copy it no longer needs.
  while (copied && !Stopping()) {
    const ssize_t got = CopyPiece(from, to);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) copied = false;
    if (got <= 0) break;
  }
  ::close(from);
  if (to >= 0) {
    copied = ::fdatasync(to) == 0 && copied && !Stopping();
    ::close(to);
  }
  if (!copied) ::unlink(base_path_.c_str());
}

bool JournalWriter::Stopping() const {
  std::lock_guard lock(mutex_);
  return stopping_;
}

void JournalWriter::Fail(int error_number) {
  std::lock_guard lock(mutex_);
  failure_errno_ = error_number;
  failed_ = true;
  pending_.clear();
}

// LeftJournal.

LeftJournal::LeftJournal(std::string path, int fd, std::optional<JournalContents> contents)
    : path_(std::move(path)), fd_(fd), contents_(std::move(contents)) {}

LeftJournal::~LeftJournal() {
  if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<ProductionList> LeftJournal::ReadBase() const {
  if (!contents_) return nullptr;
  try {
    RecordReader file(BasePath(path_));
    if (file.RecordCount() != contents_->base.record_count) return nullptr;
    auto list = std::make_unique<ProductionList>();
    while (file.Position() < file.RecordCount()) {
      ProductionRecord* record = list->NewRecord();
      file.Read(reinterpret_cast<RecordImage&>(*record));
      KeepLoadedRecord(*record);
      list->Add(record);
    }
    if (file.Hash() != contents_->base.content_hash) return nullptr;
    return list;
  } catch (const std::exception&) {
    return nullptr;
  }
}

void LeftJournal::Discard() {
  ::unlink(BasePath(path_).c_str());
  ::unlink(path_.c_str());
}

std::string LeftJournal::SetAside() {
  const std::string aside = path_ + ".unreadable";
  ::rename(path_.c_str(), aside.c_str());
  ::rename(BasePath(path_).c_str(), BasePath(aside).c_str());
  return aside;
}

std::vector<std::unique_ptr<LeftJournal>> FindLeftJournals(const std::string& folder,
                                                           const std::string& real_list_path) {
  std::vector<std::unique_ptr<LeftJournal>> found;
  if (folder.empty()) return found;
  const std::string prefix = JournalNamePrefix(real_list_path);
  std::error_code error;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && name.find('.') == std::string::npos) names.push_back(name);
  }
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat opened {};
    struct stat named {};
    // A lock that cannot be taken belongs to a copy that runs. A name that no longer leads to
    // the file locked was removed by its copy's normal end while this one waited.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &opened) != 0 ||
        !S_ISREG(opened.st_mode) || ::stat(path.c_str(), &named) != 0 ||
        named.st_ino != opened.st_ino || named.st_dev != opened.st_dev) {
      ::close(fd);
      continue;
    }
    bool too_large = false;
    const std::string bytes = ReadWhole(fd, kMaxJournalBytes, too_large);
    std::optional<JournalContents> contents = ReadJournal(bytes);
    if (contents && too_large) contents->damaged = true;
    // Another list file whose real path hashes alike.
    if (contents && contents->base.list_path != real_list_path) {
      ::close(fd);
      continue;
    }
    found.push_back(std::make_unique<LeftJournal>(path, fd, std::move(contents)));
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    const auto started = [](const LeftJournal& j) {
      return j.Contents() ? j.Contents()->base.started : 0;
    };
    return started(*a) < started(*b);
  });
  return found;
}

}  // namespace discat
