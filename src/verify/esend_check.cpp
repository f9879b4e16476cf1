#include "verify/esend_check.h"

#include "generation/tables.h"
#include "verify/document_text.h"
#include "verify/values.h"

namespace halyard::verify {
namespace {

namespace n = esend_field;

class EsendChecker {
 public:
  EsendChecker(const EsendFields& fields, const PrintedParts& printed, const VerifyOptions& options,
               FindingList& findings, DocumentFacts& facts)
      : f_(fields), printed_(printed), options_(options), findings_(findings), facts_(facts) {}

  bool Run() {
    const auto& vatNumber = f_.field[n::kCustomerVat];
    if (vatNumber && printed_.vatNumber && *vatNumber != *printed_.vatNumber)
      Add(Rule::kEsendVatNumber, "ESEND VAT number " + Quoted(*vatNumber) + " is not the printed " +
                                     Quoted(*printed_.vatNumber));
    std::optional<std::int32_t> code;
    if (f_.code) {
      code = ParseInt32(*f_.code);
      if (!code || !DocTypeTable::Instance().Contains(*code)) {
        Add(Rule::kEsendField, "ESEND document type " + Quoted(*f_.code) + " is not a type code");
        code.reset();
      } else if (printed_.typeLine) {
        typeChecked_ = true;
        const std::string& name = *DocTypeTable::Instance().Name(*code);
        if (!(printed_.typeLine->size() > name.size() && printed_.typeLine->starts_with(name) &&
              (*printed_.typeLine)[name.size()] == ' '))
          Add(Rule::kEsendType, "line " + LineNumber(printed_.typeLineIndex) + " " +
                                    Quoted(*printed_.typeLine) + " does not begin with type " +
                                    std::to_string(*code) + "'s name " + Quoted(name));
      }
    }
    if (f_.series && printed_.series && *f_.series != *printed_.series)
      Add(Rule::kEsendSeries,
          "ESEND series " + Quoted(*f_.series) + " is not the printed " + Quoted(*printed_.series));
    if (const auto& docNumber = f_.field[n::kDocNumber]) {
      const auto number = ParseInt32(*docNumber);
      if (!number)
        Add(Rule::kEsendField,
            "ESEND document number " + Quoted(*docNumber) + " is not a whole number");
      else if (printed_.number && *number != *printed_.number)
        Add(Rule::kEsendNumber, "ESEND document number " + std::to_string(*number) +
                                    " is not the printed " + std::to_string(*printed_.number));
    }
    const int fields[] = {n::kNet, n::kVat, n::kTotal};
    const char* names[] = {"net value", "VAT", "total"};
    const std::optional<std::int64_t>* printed[] = {&printed_.net, &printed_.vat, &printed_.total};
    for (std::size_t k = 0; k < 3; ++k) {
      const auto& value = f_.field[static_cast<std::size_t>(fields[k])];
      if (!value) continue;
      const auto cents = Amount(*value, f_.generalNumbers, 2);
      if (!cents) {
        Add(Rule::kEsendField, std::string("ESEND ") + names[k] + " " + Quoted(*value) +
                                   " is not " +
                                   (f_.generalNumbers ? "a number in the general form"
                                                      : "a number with two decimals"));
      } else if (*printed[k] && *cents != **printed[k]) {
        Add(Rule::kEsendAmount, std::string("ESEND ") + names[k] + " " + Quoted(*value) +
                                    " is not the printed " + CentsText(**printed[k]));
      }
    }
    const auto& currency = f_.field[n::kCurrency];
    if (currency && !currency->empty() && !IsCurrency(*currency))
      Add(Rule::kEsendField, "ESEND currency " + Quoted(*currency) + " is no ISO 4217 code");
    CheckOptionalData(f_, code);
    return typeChecked_;
  }

 private:
  void Add(Rule rule, std::string reason) { findings_.Add(rule, std::move(reason)); }

  // An amount in the ESEND line, in units of 10^-decimals.
  std::optional<std::int64_t> Amount(std::string_view text, bool general, int decimals) const {
    const auto d = general
                       ? ReadGeneral(text, f_.decimalMark ? f_.decimalMark : options_.decimalMark)
                       : ReadFixed(text, decimals);
    return d ? d->In(decimals) : std::nullopt;
  }

  void CheckOptionalData(const EsendFields& f, std::optional<std::int32_t> code) {
    if (f.withholding && printed_.total) {
      // 8 per cent of the total: with two decimals, or unrounded in the general form, where 0
      // stands for none.
      const std::int64_t total = *printed_.total;
      const bool general = f.generalNumbers && !f.complexForm;
      const auto value = Amount(*f.withholding, general, general ? 4 : 2);
      const bool right = value && (general ? (*value == 8 * total || *value == 0)
                                           : *value == (8 * total + 50) / 100);
      if (!right)
        Add(Rule::kEsendField, "ESEND withholding " + Quoted(*f.withholding) +
                                   " is not 8% of the total " + CentsText(total));
    }
    if (f.docDate && !IsDocDate(*f.docDate))
      Add(Rule::kEsendField, "ESEND document date " + Quoted(*f.docDate) + " is not yyyymmdd");
    if (f.fuelType.has_value() != f.fuelQuantity.has_value()) {
      Add(Rule::kEsendField, "ESEND line has a fuel type without quantity or the reverse");
    } else if (f.fuelType) {
      const auto type = ParseInt32(*f.fuelType);
      if (!type || !IsFuelType(*type))
        Add(Rule::kEsendField, "ESEND fuel type " + Quoted(*f.fuelType) + " is not a fuel code");
      const auto quantity = Amount(*f.fuelQuantity, f.generalNumbers && !f.complexForm, 3);
      if (!quantity || *quantity < 1000 || *quantity > 99999)
        Add(Rule::kEsendField,
            "ESEND fuel quantity " + Quoted(*f.fuelQuantity) + " is not 1.000 to 99.999");
    }
    if (f.stationLicence && (!f.fuelType || !IsDigits(*f.stationLicence)))
      Add(Rule::kEsendField, "ESEND station licence " + Quoted(*f.stationLicence) +
                                 " is not digits after a fuel type");
    CheckRelative(f, code);
  }

  void CheckRelative(const EsendFields& f, std::optional<std::int32_t> code) {
    const int given =
        f.relDocType.has_value() + f.relDocNumber.has_value() + f.relSeries.has_value();
    if (given != 0 && given != 3) {
      Add(Rule::kEsendField, "ESEND line has only part of the relative document");
      return;
    }
    if (!code) return;
    if (given == 0) {
      if (*code < 0)
        Add(Rule::kEsendField,
            "ESEND line of cancelling type " + std::to_string(*code) + " has no relative document");
      return;
    }
    const auto type = ParseInt32(*f.relDocType);
    if (*code != kSpecialCancelCode && *code >= 0) {
      Add(Rule::kEsendField,
          "ESEND line of type " + std::to_string(*code) + " has a relative document");
    } else if (!type || *type < 1 || (*code < 0 && *type != -*code)) {
      Add(Rule::kEsendField, "ESEND relative document type " + Quoted(*f.relDocType) +
                                 " does not fit type " + std::to_string(*code));
    }
    const auto number = ParseInt32(*f.relDocNumber);
    if (!number)
      Add(Rule::kEsendField,
          "ESEND relative document number " + Quoted(*f.relDocNumber) + " is not a whole number");
    else
      facts_.relDocNumber = *number;
    if (!IsSeries(*f.relSeries))
      Add(Rule::kEsendField,
          "ESEND relative series " + Quoted(*f.relSeries) + " is not two capital Greek letters");
    else
      facts_.relSeries = std::string(*f.relSeries);
  }

  const EsendFields& f_;
  const PrintedParts& printed_;
  const VerifyOptions& options_;
  FindingList& findings_;
  DocumentFacts& facts_;
  bool typeChecked_ = false;
};

}  // namespace

bool CheckEsendFields(const EsendFields& fields, const PrintedParts& printed,
                      const VerifyOptions& options, FindingList& findings, DocumentFacts& facts) {
  return EsendChecker(fields, printed, options, findings, facts).Run();
}

}  // namespace halyard::verify
