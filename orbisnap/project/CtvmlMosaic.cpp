/*
 * Reads and writes one stitch: its name, its shot numbers and two correction values, with the rest
 * held as children. Two kinds of holder receive the children: lists that keep every one added, and
 * single slots that keep the first. Shots are referred to by number and not by pointer, so reading
 * a mosaic does not look them up.
 */
#include "CtvmlMosaic.h"

#include "CtvmlAttributeValues.h"
#include "CtvmlCameraFrame.h"
#include "CtvmlHorizon.h"
#include "CtvmlHotSpot.h"
#include "CtvmlPanorama.h"
#include "CtvmlParser.h"
#include "CtvmlProject.h"
#include "CtvmlRenderArea.h"
#include "CtvmlStitching.h"
#include "CtvmlTags.h"
#include "CxmlAttribute.h"
#include "CxmlFormatter.h"
#include "CxmlSubscript.h"

namespace {

// With two decimals, 1.237 is written as 1.24.
constexpr uint32_t kCorrectionScale = 100;  // the correction values are written to two decimals

}  // namespace

CtvmlMosaic::CtvmlMosaic() : CxmlElement(std::string(CtvmlTags::Mosaic))
{
}

CtvmlMosaic::~CtvmlMosaic() = default;

bool CtvmlMosaic::IsDefault() const
{
    return false;
}

int CtvmlMosaic::GetShotNumber(int index) const
{
    // The index is a place in the stitch, counted from 0, and the result is the number of a shot:
    // for shots 3, 4 and 9, index 2 gives 9.
    return m_shotNumbers[CxmlCheckSubscript(index, m_shotNumbers.size())];
}

void CtvmlMosaic::WriteAttributes(CxmlFormatter& formatter) const
{
    if (!m_name.empty())
        formatter.WriteAttribute(kAttributeName, m_name);
    if (m_ci != 0)
        formatter.WriteUIntAttribute(kAttributeCi, m_ci);
    if (!m_shotNumbers.empty())
        formatter.WriteIndexList(kAttributeShotNumbers, m_shotNumbers, true);
    // A correction of 1 is left out and comes back from the initial value on reading. As the test
    // precedes rounding, 1.004 is still written, rounded to 1.
    CtvmlWriteRealUnlessDefault(formatter, kAttributeGcu, m_gcu, kDefaultCorrection, kCorrectionScale);
    CtvmlWriteRealUnlessDefault(formatter, kAttributeGcl, m_gcl, kDefaultCorrection, kCorrectionScale);
}

CtvmlStitching* CtvmlMosaic::AddStitching()
{
    // Stitchings, camera frames and hot spots may occur many times, so each call adds one more
    // entry to the list.
    return m_stitchings.AddNew(*this);
}

CtvmlCameraFrame* CtvmlMosaic::AddCameraFrame()
{
    return m_cameraFrames.AddNew(*this);
}

CtvmlHotSpot* CtvmlMosaic::AddHotSpot()
{
    return m_hotSpots.AddNew(*this);
}

CtvmlPanorama* CtvmlMosaic::AddPanorama()
{
    // A second call still returns a new child, but GetPanorama goes on answering the first.
    // Callers that want to fill in the child just made must use the returned pointer. The render
    // area and horizon behave alike.
    return m_panorama.AddNew(*this);
}

CtvmlRenderArea* CtvmlMosaic::AddRenderArea()
{
    return m_renderArea.AddNew(*this);
}

CtvmlHorizon* CtvmlMosaic::AddHorizon()
{
    return m_horizon.AddNew(*this);
}

CxmlElement* CtvmlParser::ReadMosaic(CxmlElement& element, CxmlElement* parent)
{
    CtvmlMosaic* mosaic =
        AttachElement<CtvmlMosaic>(parent, CtvmlParentAdder{CtvmlTags::Project, &CtvmlProject::AddMosaic});
    if (!mosaic)
        return nullptr;
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        const CxmlAttribute& attribute = *element.GetAttribute(i);
        const std::string& name = attribute.GetName();
        const std::string& value = attribute.GetValue();
        if (name == CtvmlMosaic::kAttributeName) {
            mosaic->SetName(value);
        } else if (name == CtvmlMosaic::kAttributeCi) {
            mosaic->SetCi(static_cast<uint32_t>(ToInt(value)));
        } else if (name == CtvmlMosaic::kAttributeShotNumbers) {
            // A new vector for each attribute means that no earlier numbers can be added twice.
            // The numbers are appended as they come, which keeps the order of the stitch.
            std::vector<int32_t> numbers;
            ToIndexList(value, numbers);
            for (int32_t number : numbers)
                mosaic->AddShotNumber(number);
        } else if (name == CtvmlMosaic::kAttributeGcu) {
            mosaic->SetGcu(ToReal(value));
        } else if (name == CtvmlMosaic::kAttributeGcl) {
            mosaic->SetGcl(ToReal(value));
        } else {
            mosaic->AddAttributeCopy(attribute);
        }
    }
    return mosaic;
}
