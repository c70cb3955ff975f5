// The edit bar CoolBar3: editing, inserting and deleting lines.
#pragma once

#include <memory>
#include <string>

#include "toolkit/Controls.h"

namespace discat {

class Tmainform;

class EditBar {
 public:
  explicit EditBar(Tmainform& form) : form_(form) {}
  EditBar(const EditBar&) = delete;
  EditBar& operator=(const EditBar&) = delete;

  // Makes the controls inside the window; they start hidden once the window opens (Start).
  void Build();
  void Start();

  void Loadlist1Click();
  void Insertline1Click();
  void Deleteline1Click();
  void Button3Click();
  void Button4Click();
  void InsertLine();

  // What "OK" does with the fields: "edit" writes them into the selected line, "insert" puts a
  // new line before it.
  std::string edit_mode;

  std::unique_ptr<toolkit::BandBar> CoolBar3;
  std::unique_ptr<toolkit::Panel> Panel3;
  std::unique_ptr<toolkit::Label> Label3, Label4, Label5, Label6, Label7;
  std::unique_ptr<toolkit::LineEdit> Edit1, Edit2, Edit3, Edit4, Edit5;
  std::unique_ptr<toolkit::PushButton> Button3, Button4;

 private:
  Tmainform& form_;
};

}  // namespace discat
