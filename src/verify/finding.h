#pragma once
// What verify finds wrong: each finding names the rule it breaks, so a caller can ask which
// documents failed which rule, and says in words what is wrong and where.

#include <string>
#include <string_view>
#include <vector>

namespace halyard::verify {

enum class Rule {
  // files
  kUnreadable,     // missing, a folder, or a read error
  kNotHalyard,     // no document of the file has a Halyard document's form
  kSignHeader,     // a ".SAP" file without its "SIGN" header, or the header in a text file
  kEmptyDocument,  // nothing between two form feeds, or a form feed at the end
  // bytes and lines
  kUndefinedByte,  // a byte Windows-1253 leaves undefined
  kLineEnd,        // a line end other than CR LF, or one missing or too many at the end
  kLineWidth,      // a fixed-width line of the wrong width or alignment
  kLayout,         // a part of the document missing, out of place or with the wrong fixed text
  // content
  kHeading,   // the type name, series, number, date and time or store of the heading
  kCustomer,  // the customer block is not one of the sample customers
  kItem,      // an item line's code, description or unit price is not the item table's
  kItemAmount,
  kNet,
  kVat,
  kTotal,
  // the ESEND line
  kEsendPlace,      // not where it was asked for, or its separator lines wrong
  kEsendLayout,     // not in the layout asked for, or in none
  kEsendField,      // a field missing, out of order, malformed, or not consistent with another
  kEsendAmount,     // net value, VAT or total unlike the printed ones
  kEsendVatNumber,  // the customer's VAT number unlike the printed one
  kEsendNumber,     // the document number unlike the printed one
  kEsendSeries,     // the series unlike the printed one
  kEsendType,       // the document type code unlike the printed type name
  // across documents
  kNumbering,       // numbers not consecutive within a file
  kSeries,          // series differs within a batch
  kStore,           // store differs within a batch
  kRepeatedNumber,  // a number seen before among the files verified together
  kRunValue,        // a value the run fixes once (issuer VAT, currency...) differs within a batch
  // across the files of a run, given in its order without a manifest
  kFileNumbering,  // a file's numbers do not continue those of the file before
  kBatchSize,      // a file holds another number of documents than the run's other batches
  // against a manifest
  kManifest,        // the manifest itself unreadable or not one
  kUnfinished,      // the run did not finish: no summary, or one that tells it was stopped
  kSummary,         // a count of the summary unlike the records
  kUndelivered,     // a batch the manifest records as not delivered
  kHash,            // a document's bytes do not hash as the manifest records
  kManifestRecord,  // a document's number, series or store unlike its manifest record
  kDocumentCount,   // a file holds another number of documents than the manifest records
  kFileSize,        // a file's size unlike the manifest's
  kDefectMark,      // a document the manifest marks faulty that shows no fault of that kind alone
};

// The rule's stable identifier, such as "esend-amount".
const char* RuleId(Rule rule);

struct Finding {
  std::string file;  // as named by the caller
  int document = 0;  // the document's place in the file from 1; 0 for the file as a whole
  Rule rule{};
  std::string reason;  // UTF-8
  int more = 0;        // further breaches of the same rule in the same document

  // The reason with the count of further breaches, if any.
  std::string Text() const;
};

// Gathers the findings of one document or file: one finding per rule, the first breach told,
// later ones counted.
class FindingList {
 public:
  void Add(Rule rule, std::string reason);
  bool Empty() const { return findings_.empty(); }
  bool Has(Rule rule) const;
  const std::vector<Finding>& All() const { return findings_; }
  std::vector<Finding>& All() { return findings_; }

 private:
  std::vector<Finding> findings_;
};

}  // namespace halyard::verify
