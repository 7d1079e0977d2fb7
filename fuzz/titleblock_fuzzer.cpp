// Stored title blocks ("SF-V01.00" to "SF-V01.02"). Seeds: fuzz/seeds/titleblock/README holds the
// command that made them. An accepted buffer has a known tag, the size its header adds up to, and
// texts that end inside their blocks; written again it reads back to the same form.
#include <cstring>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "hvdlg/core/SchriftfeldPuffer.h"
#include "win/ByteOrder.h"

namespace {

bool SameForm(const hvdlg::SchriftfeldSpeicherform& a, const hvdlg::SchriftfeldSpeicherform& b)
{
    return a.art == b.art && a.schattiert == b.schattiert && a.bezeichnungen == b.bezeichnungen &&
           a.bitmaps == b.bitmaps && a.trennlinien == b.trennlinien && a.rahmen == b.rahmen && a.flags == b.flags &&
           a.unsichtbar == b.unsichtbar && a.mitDatum == b.mitDatum && a.datum == b.datum && a.freiText == b.freiText &&
           a.vaverTexte[0] == b.vaverTexte[0] && a.vaverTexte[1] == b.vaverTexte[1] &&
           a.vaverTexte[2] == b.vaverTexte[2] && a.mitMakro == b.mitMakro && a.makroDatei == b.makroDatei;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    hvdlg::SchriftfeldSpeicherform form;
    form.datum = "unchanged";
    std::string error;
    if (!hvdlg::LiesSchriftfeldPuffer(data, size, form, error)) {
        fuzz::Require(!error.empty(), "a refusal without its reason");
        fuzz::Require(form.datum == "unchanged", "a refused buffer changed the form");
        return 0;
    }
    fuzz::Require(size >= hvdlg::kSchriftfeldKopfGroesse, "a buffer shorter than its header was accepted");
    fuzz::Require(std::memcmp(data, "SF-V01.0", 8) == 0, "a buffer without its tag was accepted");
    fuzz::Require(form.makroDatei.find_first_of("\\/:") == std::string::npos, "a macro name with a folder");
    // The texts are whole: written again, the form reads back the same (the text block always).
    form.mitText = true;
    const int64_t written = hvdlg::SchriftfeldPufferGroesse(form);
    fuzz::Require(written >= static_cast<int64_t>(hvdlg::kSchriftfeldKopfGroesse), "no size for an accepted form");
    std::vector<uint8_t> bytes(static_cast<size_t>(written));
    fuzz::Require(hvdlg::SchreibeSchriftfeldPuffer(form, bytes.data(), bytes.size()), "an accepted form did not write");
    hvdlg::SchriftfeldSpeicherform again;
    fuzz::Require(hvdlg::LiesSchriftfeldPuffer(bytes.data(), bytes.size(), again, error), "a written form was refused");
    if (form.art == hvdlg::kSchriftfeldVaverArt) {
        form.freiText.clear();
        again.freiText.clear();
    } else {
        for (std::string& text : form.vaverTexte)
            text.clear();
    }
    fuzz::Require(SameForm(form, again), "a written form read back differently");
    return 0;
}
