// The unit system's statements and the run that ends with the closing of every unit.
#include "units/units.h"

#include <new>
#include <string>
#include <utility>

#include "units/unit-table.h"
#include "units/units-internal.h"

namespace zelkova {

Units::Units(Os& os)
    : os_(os),
      terminal_(std::make_unique<Terminal>(os)),
      table_(std::make_unique<UnitTable>(os, *terminal_)) {}

Units::~Units() = default;

WriteStatement Units::StartWrite(int unit) { return table_->StartWrite(unit); }

WriteStatement Units::StartWrite(char* variable, std::size_t length) {
  return table_->StartWrite(variable, length);
}

ReadStatement Units::StartRead(int unit) { return table_->StartRead(unit); }

ReadStatement Units::StartRead(const char* variable, std::size_t length) {
  return table_->StartRead(variable, length);
}

void Units::OpenUnit(int unit, std::string_view fileName, OpenStatus status) {
  table_->OpenUnit(unit, fileName, status);
}

bool Units::InquireExists(std::string_view fileName) { return table_->InquireExists(fileName); }

void Units::OpenDataFile(int unit, std::string_view fileName) {
  table_->OpenDataFile(unit, fileName);
}

void Units::OpenOutputFile(int unit, std::string_view fileName, OpenStatus status) {
  table_->OpenOutputFile(unit, fileName, status);
}

NameCheck Units::CheckDataName(std::string_view fileName) {
  return table_->CheckDataName(fileName);
}

NameCheck Units::CheckOutputName(std::string_view fileName) {
  return table_->CheckOutputName(fileName);
}

void Units::RewindUnit(int unit) { table_->RewindUnit(unit); }

bool Units::CanRewrite(int unit) { return table_->CanRewrite(unit); }

std::string Units::ReaderAwaited(int unit) { return table_->ReaderAwaited(unit); }

void Units::WaitForReader(int unit) { table_->WaitForReader(unit); }

void Units::ReplaceExistingFiles() { table_->ReplaceExistingFiles(); }

bool Units::BeganWithUtf16Mark(int unit) { return table_->BeganWithUtf16Mark(unit); }

void Units::set_question(std::string_view question) { table_->set_question(question); }

void Units::NoteRefused(std::string_view line, std::string_view question, std::string_view cause) {
  table_->NoteRefused(line, question, cause);
}

void Units::set_fileNamePromptTexts(FileNamePromptTexts texts) {
  table_->set_fileNamePromptTexts(std::move(texts));
}

std::string_view Units::lastConsoleLine() const { return table_->lastConsoleLine(); }

void Units::ExpectAnswer(AnswerKind kind) { table_->ExpectAnswer(kind); }

void Units::CloseAllUnits() { table_->CloseAllUnits(); }

void Units::RaiseErrorStop(ReportNumber number, std::string detail) {
  table_->Stop(number, StopFacts().Detail(std::move(detail)));
}

StatementKind UnitsInternal::statementKind(const Units& units) {
  return units.table_->statementKind();
}

namespace {

// A report that cannot be written has nowhere left to go.
void WriteReport(Terminal& terminal, const ErrorStop& stop) {
  const std::string text = FormatReport(stop);
  terminal.Write(kStandardError, text.data(), text.size());
}

}  // namespace

int Units::Run(const std::function<void()>& body) {
  int status = 0;
  try {
    try {
      body();
    } catch (const std::bad_alloc&) {
      RaiseErrorStop(ReportNumber::NoMemory);
    }
  } catch (const ErrorStop& stop) {
    // The report comes below the screen, after the notes held for it.
    table_->EndScreen();
    WriteReport(*terminal_, stop);
    status = 1;
  }
  table_->EndScreen();
  // The closing writes every unit's pending output. A failure in it is reported once; the
  // units not closed yet are closed all the same.
  bool reported = false;
  for (;;) {
    try {
      try {
        table_->CloseAllUnits();
        break;
      } catch (const std::bad_alloc&) {
        table_->Stop(ReportNumber::NoMemory);
      }
    } catch (const ErrorStop& stop) {
      if (!reported) WriteReport(*terminal_, stop);
      reported = true;
      status = 1;
    }
  }
  // Typed input that was not read must not reach the shell after the program has ended.
  if (status != 0 && os_.IsTerminal(kStandardInput)) os_.DiscardTypedInput(kStandardInput);
  return status;
}

}  // namespace zelkova
