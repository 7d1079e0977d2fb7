/*
 * Looks up one article in the catalogue by its ID and copies the joined row into the form's
 * labels. ShowFliesenProp sets FliesenID before it starts the dialog, because the query runs while
 * the dialog initialises. If the database name, the query or the row cannot be had, the same
 * message is shown and the form stays open with its labels as they were.
 */
#include "tegulon/forms/FliesenProp.h"

#include <string>
#include <vector>

#include "tegulon/Forms.h"
#include "tegulon/TegulonError.h"
#include "tegulon/Util.h"
#include "tegulon/ZudedorBinding.h"
#include "tegulon/db.h"
#include "tegulon/resource.h"

namespace tegulon {

namespace {

constexpr int kTilePropertiesHelp = 10200;

// The labels and the fields of the article's joined row they show.
struct ShownField {
    int label;
    const char* field;
};
// Each field name here must also be a column of ArticleQuery's SELECT list, so a new label needs a
// change in both places.
constexpr ShownField kShown[] = {
    {IDC_FP_NAME, "Beschreibung"},       {IDC_FP_SERIE, "Serie"},          {IDC_FP_HERSTELLER, "Hersteller"},
    {IDC_FP_PREIS, "Preis"},             {IDC_FP_BESTELLNUMMER, "Bestellnummer"}, {IDC_FP_LIEFERZEIT, "Lieferzeit"},
    {IDC_FP_STRUKTUR, "Struktur"},       {IDC_FP_TYP, "Typ"},              {IDC_FP_EIGENSCHAFT, "Eigenschaft"},
    {IDC_FP_MATERIAL, "Material"}};

// The joins are all inner joins: an article whose series, type, structure, material or finish has
// no matching row yields no row at all, just like an unknown ID. The brackets around Glanz/Matt
// are needed because of the slash in the column name.
std::string ArticleQuery(int32_t id)
{
    return "SELECT tblFliesen.ID, tblFliesen.Beschreibung, tblFliesen.Preis, tblFliesen.Bestellnummer, "
           "tblFliesen.Lieferzeit, tblHersteller.Hersteller, "
           "tblStrukturen.Struktur, tblTyp.Typ, tblGlanzMatt.Eigenschaft, tblMaterialien.Material, tblSerie.Serie "
           "FROM (tblHersteller INNER JOIN tblSerie ON tblHersteller.ID = tblSerie.HerstellerID) INNER JOIN (tblTyp "
           "INNER JOIN "
           "(tblStrukturen INNER JOIN (tblMaterialien INNER JOIN (tblGlanzMatt INNER JOIN tblFliesen ON tblGlanzMatt.ID "
           "= tblFliesen.[Glanz/Matt]) "
           "ON tblMaterialien.ID = tblFliesen.MaterialID) ON tblStrukturen.ID = tblFliesen.StrukturID) ON tblTyp.ID = "
           "tblFliesen.Typ) ON tblSerie.ID = tblFliesen.SerienID "
           " WHERE tblFliesen.ID=" +
           std::to_string(id) + ";";
}

}  // namespace

BEGIN_MESSAGE_MAP(FliesenProp, CDialog)
    ON_BN_CLICKED(IDC_FP_HELP, OnHelp)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

FliesenProp::FliesenProp(CWnd* owner) : CDialog(IDD_FLIESENPROP, owner) {}

BOOL FliesenProp::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The labels say "?" until the article is read.
    char buffer[kEngineBufferSize] = {};
    const int32_t length = Zudedor().GetDatabaseName(buffer);
    if (length <= 0) {
        ResMsgBox(kMessageDatabaseRead, 0);
        return TRUE;
    }
    // The reported length is capped at the buffer's size, so building the string cannot read past
    // the buffer.
    const std::string database(buffer, static_cast<size_t>(std::min(length, kEngineBufferSize)));
    std::vector<std::string> fields, texts;
    for (const ShownField& shown : kShown)
        fields.push_back(shown.field);
    try {
        // False means that the query ran but found no row; a failing query or a field without a
        // value arrives as TegulonError instead.
        if (!ReadFirstRowTexts(database, ArticleQuery(FliesenID), fields, texts)) {
            ResMsgBox(kMessageDatabaseRead, 0);
            return TRUE;
        }
    } catch (const TegulonError&) {
        ResMsgBox(kMessageDatabaseRead, 0);
        return TRUE;
    }
    // The texts come in the order of kShown, so one index serves both: texts[3] is the Preis and
    // goes to IDC_FP_PREIS. The labels are filled only after the whole row has been read, so a
    // failure never leaves some of them changed.
    for (size_t i = 0; i < texts.size(); ++i)
        SetDlgItemText(kShown[i].label, texts[i].c_str());
    return TRUE;
}

void FliesenProp::OnHelp() { ShowHelp(kTilePropertiesHelp); }

BOOL FliesenProp::OnHelpInfo(HELPINFO*)
{
    OnHelp();
    return TRUE;
}

void ShowFliesenProp(HWND owner, int32_t fliesenId)
{
    FliesenProp form(owner ? CWnd::FromHandle(owner) : nullptr);
    form.FliesenID = fliesenId;
    form.DoModal();
}

}  // namespace tegulon
