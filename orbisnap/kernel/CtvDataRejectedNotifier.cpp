/*
 * Carries the refusal of a value to the listeners: index, data id and argument tell which request
 * it was, and a catalogue text tells why. Each limit setter pairs one catalogue number with the
 * label and its bounds. A setter replaces the text set before it, so the last one called decides,
 * and the text stays empty until then.
 */
#include "CtvDataRejectedNotifier.h"

#include "CatalogueMessage.h"
#include "core/CtvDataControl.h"

namespace {

// The refusal texts of the catalogue.
constexpr int kMustBeIntegerAtLeast = 1000000;
constexpr int kMustBeGreaterThan = 1000001;
constexpr int kCannotBeGreaterThan = 1000002;
constexpr int kMustBeLessThan = 1000003;
constexpr int kMustBeIntegerBetween = 1000004;
constexpr int kMustBeBetween = 1000005;
constexpr int kMustBeBoolean = 1000006;
// The numbers left out here are messages of the kernel in the same catalogue, such as 1000007 for
// a failed load.
constexpr int kCannotBeLowerThanValue = 1000008;
constexpr int kCannotBeGreaterThanValue = 1000009;
constexpr int kReservedKeyword = 1000016;

}  // namespace

CtvDataRejectedNotifier::CtvDataRejectedNotifier() : CtvNotifier(kDataRejectedNotifierFamily, 0) {}

CtvDataRejectedNotifier::CtvDataRejectedNotifier(const CtvDataControl& request)
    : CtvNotifier(kDataRejectedNotifierFamily, 0),
      m_index(request.GetDataIndex()),
      m_dataId(request.GetData()),
      m_argument(request.GetDataBuffer())
{
}

void CtvDataRejectedNotifier::SetMustBeIntegerAtLeast(const CtvString& label, int bound)
{
    m_text = FormatCatalogueMessage(kMustBeIntegerAtLeast, {label, bound});
}

void CtvDataRejectedNotifier::SetMustBeGreaterThan(const CtvString& label, double bound)
{
    m_text = FormatCatalogueMessage(kMustBeGreaterThan, {label, bound});
}

void CtvDataRejectedNotifier::SetCannotBeGreaterThan(const CtvString& label, int bound)
{
    m_text = FormatCatalogueMessage(kCannotBeGreaterThan, {label, bound});
}

void CtvDataRejectedNotifier::SetMustBeLessThan(const CtvString& label, double bound)
{
    m_text = FormatCatalogueMessage(kMustBeLessThan, {label, bound});
}

void CtvDataRejectedNotifier::SetMustBeIntegerBetween(const CtvString& label, int low, int high)
{
    m_text = FormatCatalogueMessage(kMustBeIntegerBetween, {label, low, high});
}

void CtvDataRejectedNotifier::SetMustBeBetween(const CtvString& label, double low, double high)
{
    m_text = FormatCatalogueMessage(kMustBeBetween, {label, low, high});
}

void CtvDataRejectedNotifier::SetMustBeBoolean(const CtvString& label)
{
    m_text = FormatCatalogueMessage(kMustBeBoolean, {label});
}

// The limit is another value, so its label stands where the other setters pass a number.
void CtvDataRejectedNotifier::SetCannotBeLowerThanValue(const CtvString& label, const CtvString& otherLabel)
{
    m_text = FormatCatalogueMessage(kCannotBeLowerThanValue, {label, otherLabel});
}

void CtvDataRejectedNotifier::SetCannotBeGreaterThanValue(const CtvString& label, const CtvString& otherLabel)
{
    m_text = FormatCatalogueMessage(kCannotBeGreaterThanValue, {label, otherLabel});
}

// Takes the label as it comes; the kernel puts the refused name in quotes before the call.
void CtvDataRejectedNotifier::SetReservedKeyword(const CtvString& label)
{
    m_text = FormatCatalogueMessage(kReservedKeyword, {label});
}
