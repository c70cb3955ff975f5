/*
 * Child-process roles for the journal tests, driven over standard input and output. SessionWords
 * splits a session into words, and RunSessionStep turns each word into the command the user would
 * give, with edit texts taken from StepLine. RunJournalSession runs the steps in order and hands
 * control to the parent between them. RunRestoreQuestion only builds and drops a window with the
 * real boxes, and reports when a modal box appears.
 */
#include "window/JournalSession.h"

#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <sstream>

#include "toolkit/TerminationSignals.h"

namespace discat::testing {

namespace {

// Goes straight to the descriptor with no stdio buffer, so the parent reads each line as soon as
// it is said; a short or failed write is ignored.
void Say(const std::string& line) {
  const std::string bytes = line + "\n";
  [[maybe_unused]] const ssize_t ignored = write(STDOUT_FILENO, bytes.data(), bytes.size());
}

// Returns on a newline, at end of input or on a read error, so a parent that closes the pipe never
// leaves the child stuck here.
void WaitForLine() {
  char c;
  while (read(STDIN_FILENO, &c, 1) == 1 && c != '\n') {
  }
}

// A text of length bytes starting at the code page's byte first, wrapping round after 255.
std::string Bytes(int first, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>((first + i) & 0xff);
  return text;
}

// The five fields take 365 consecutive byte values (100+90+30+25+120), so one line already covers
// all 256. Step 2 starts at 194: its demo name runs 194..255, then 0..37.
Line StepLine(int step) {
  const int first = step * 97;
  return {Bytes(first, 100), Bytes(first + 100, 90), Bytes(first + 190, 30), Bytes(first + 220, 25),
          Bytes(first + 245, 120)};
}

void SetEditTexts(Tmainform& form, const Line& line) {
  form.edit_bar.Edit1->SetText(line.demo_name);
  form.edit_bar.Edit2->SetText(line.group);
  form.edit_bar.Edit3->SetText(line.disk_id);
  form.edit_bar.Edit4->SetText(line.size);
  form.edit_bar.Edit5->SetText(line.comment);
}

}  // namespace

std::vector<std::string> SessionWords(const std::string& session) {
  std::istringstream stream(session);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

void RunSessionStep(Tmainform& form, const std::string& word, int step) {
  // std::stoi throws on a word with no digits after its letter; a word with an unknown letter does
  // nothing.
  const auto row = [&word] { return std::stoi(word.substr(1)); };
  switch (word[0]) {
    case 'e':
      form.discat->SetCurrentRow(row());
      RunCommand(form, &Tmainform::Loadlist1Click);
      SetEditTexts(form, StepLine(step));
      form.edit_bar.Button3->Click();
      break;
    case 'i':
      form.discat->SetCurrentRow(row());
      RunCommand(form, &Tmainform::Insertline1Click);
      SetEditTexts(form, StepLine(step));
      form.edit_bar.Button3->Click();
      break;
    case 'd':
      form.discat->SetCurrentRow(row());
      RunCommand(form, &Tmainform::Deleteline1Click);
      break;
    case 'n':
      RunCommand(form, &Tmainform::Name1Click);
      break;
    case 'g':
      RunCommand(form, &Tmainform::Group1Click);
      break;
    case 'k':
      RunCommand(form, &Tmainform::DiskID1Click);
      break;
    case 'f':
    // "f" checks the name filter with the text "a"; "u" unchecks it with an empty text. Button1
    // then applies the bar.
    case 'u':
      RunCommand(form, &Tmainform::Setfilters1Click);
      form.filter_bar.fl_name->SetChecked(word[0] == 'f');
      form.filter_bar.fl_ed_name->SetText(word[0] == 'f' ? "a" : "");
      form.filter_bar.Button1->Click();
      break;
  }
}

std::vector<Line> EveryByteLines(int count) {
  std::vector<Line> lines;
  for (int i = 0; i < count; ++i) lines.push_back(StepLine(1000 + i));
  return lines;
}

int RunJournalSession(const std::string& list_file, const std::string& session) {
  ScriptedBoxes boxes;
  Tmainform form(boxes, list_file);
  const std::vector<std::string> words = SessionWords(session);
  for (std::size_t step = 0; step < words.size(); ++step) {
    RunSessionStep(form, words[step], static_cast<int>(step));
    // The entry must be on disk before "done", because the parent may read the journal or end the
    // child right after.
    if (form.Journal() != nullptr) form.Journal()->WaitUntilWritten();
    Say("done");
    WaitForLine();
  }
  Say("end");
  WaitForLine();
  return 0;
}

int RunRestoreQuestion(const std::string& list_file) {
  const toolkit::TerminationSignals ending;
  toolkit::QtMessageBoxes boxes;
  QTimer watch;
  // Polls every 5 ms. The timer can fire only while a modal box's own event loop is running.
  QObject::connect(&watch, &QTimer::timeout, [&watch] {
    if (QApplication::activeModalWidget() == nullptr) return;
    Say("asking");
    watch.stop();
  });
  watch.start(5);
  { const Tmainform form(boxes, list_file); }
  Say("end");
  return 0;
}

}  // namespace discat::testing
