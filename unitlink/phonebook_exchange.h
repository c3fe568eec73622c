// Conversions between the main unit's phone-book exchange files ("sys-tan.txt" and
// "tel-tan.txt" as XML element text) and the local CSV files of the same names.
//
// The separator flag is 1 for the main units whose records separate their fields with "s"
// (the "s" form), 0 for the comma form.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

#include "unitlink/xml_doc_reader.h"

// Records the main unit expects in each file; the last of them carries no trailing comma.
constexpr int kSysTanRecordCount = 600;
constexpr int kTelTanRecordCount = 240;

// Download: the column line and the converted text of the first element into `local`, which is
// open for writing behind its header line.
void SysTanToCsv(const CXmlElementList& elements, std::FILE* local, int separatorFlag);
void TelTanToCsv(const CXmlElementList& elements, std::FILE* local, int separatorFlag);

// Upload: the local file (header line, column line, records; open for reading) into the main
// unit's form in `temp` (open for writing), "&", "<" and ">" of a record escaped as XML wants
// them. Result 1.
int CsvToSysTan(std::FILE* local, std::FILE* temp, int separatorFlag);
int CsvToTelTan(std::FILE* local, std::FILE* temp, int separatorFlag);
// The same on the local file's bytes; the main unit's form is the result. A record line that
// cannot be converted is skipped, as lines that hold no record are. No flow calls these two.
std::string CsvToSysTanText(std::string_view local, int separatorFlag);
std::string CsvToTelTanText(std::string_view local, int separatorFlag);

// Part of the exchange files' interface; nothing creates it.
class CExchangeFileConverter {
 public:
  virtual ~CExchangeFileConverter() = default;
};
