/*
 * Turns the line-based scenario text into buildings, storeys, elements and steps, and prints a
 * parsed scenario as a summary. ParseScenario reads line by line: a statement before 'steps' goes
 * to Parser, which fills the caller's Scenario in place, and a line after it goes to CheckStep.
 * Statements lean on those before them: an opening belongs to the last wall, an outline names
 * walls of the current storey, a step names ids already taken. A broken rule ends in Fail, whose
 * StatementFault becomes a message with the line number while the scenario is emptied.
 */
#include "halvo_host/Scenario.h"

#include <cmath>
#include <fstream>
#include <istream>
#include <map>
#include <set>
#include <sstream>

#include "StatementWords.h"

namespace halvo_host {

namespace {

// Two points closer than this meet.
constexpr float kMeetTolerance = 1e-3f;

// Reads the words of a statement: the positional values first, then "key value..." options.
class Words {
public:
    Words(std::vector<std::string> words) : m_words(std::move(words)) {}

    size_t Left() const { return m_words.size() - m_next; }
    // The reference points into m_words, which does not change after construction, so it holds as
    // long as this object does.
    const std::string& Next(const char* what)
    {
        if (m_next >= m_words.size())
            Fail(std::string("'") + m_words[0] + "' lacks " + what);
        return m_words[m_next++];
    }
    float Float(const char* what) { return ReadFloat(Next(what)); }
    int32_t Id(const char* what) { return ReadId(Next(what)); }

    // Reads the options; each key's values (flags have none). Unknown and repeated keys fail.
    std::map<std::string, std::vector<std::string>> Options(const std::map<std::string, size_t>& keys)
    {
        std::map<std::string, std::vector<std::string>> options;
        // Takes all the words that are left, so a statement that ends in options needs no End().
        // With one value set for 'height', 'height 2.5' gives the list {"2.5"}, and a bare
        // 'height' at the end fails in Next.
        while (m_next < m_words.size()) {
            const std::string& key = m_words[m_next++];
            const auto known = keys.find(key);
            if (known == keys.end())
                Fail("unknown key '" + key + "' for '" + m_words[0] + "'");
            if (options.count(key))
                Fail("key '" + key + "' is given twice");
            // Makes the entry even for a key without values, so a flag can be found with count().
            std::vector<std::string>& values = options[key];
            for (size_t i = 0; i < known->second; ++i)
                values.push_back(Next(("the value of '" + key + "'").c_str()));
        }
        return options;
    }
    // For statements without options: called once the values are read, it fails on a leftover word
    // instead of passing over it.
    void End()
    {
        if (m_next < m_words.size())
            Fail("'" + m_words[m_next] + "' is one value too many for '" + m_words[0] + "'");
    }

private:
    std::vector<std::string> m_words;
    // Starts past word 0, the statement's name, which the messages still quote.
    size_t m_next = 1;
};

// Reads the first value of the key, so it must not be used for a flag, whose list is empty.
float Option(const std::map<std::string, std::vector<std::string>>& options, const std::string& key, float otherwise)
{
    const auto found = options.find(key);
    return found == options.end() ? otherwise : ReadFloat(found->second[0]);
}

float Required(const std::map<std::string, std::vector<std::string>>& options, const std::string& key)
{
    const auto found = options.find(key);
    if (found == options.end())
        Fail("'" + key + "' is missing");
    return ReadFloat(found->second[0]);
}

// Compares each axis by itself: (4, 0) and (4.0005, 0) meet, (4, 0) and (4.002, 0) do not.
bool Meet(PlanPoint a, PlanPoint b) { return std::fabs(a.x - b.x) <= kMeetTolerance && std::fabs(a.y - b.y) <= kMeetTolerance; }

float Length(const WallData& wall) { return std::hypot(wall.end.x - wall.start.x, wall.end.y - wall.start.y); }

// The steps, with the range of arguments each takes.
const std::map<std::string, std::pair<size_t, size_t>>& StepCommands()
{
    // The counts leave out the command word. They are outer bounds: 'pick' takes 1 or 3 values,
    // and CheckStep refuses the 2 in between.
    static const std::map<std::string, std::pair<size_t, size_t>> commands{
        {"wait", {1, 2}},     {"closed", {1, 2}},   {"button", {2, 2}},       {"hover", {1, 3}},
        {"pick", {1, 3}},     {"editor", {2, 4}},   {"answer", {2, 2}},       {"save", {1, 1}},
        {"load", {1, 1}},     {"png", {2, 2}},      {"record", {1, 1}},       {"change", {2, 2}},
        {"texture", {1, 2}},  {"open3d", {1, 1}},   {"newproject", {0, 0}},   {"closeproject", {0, 0}},
        {"exit", {0, 0}},
    };
    return commands;
}

// Checks a step while the text is read, so a wrong one fails the whole parse. Values are converted
// just to have ReadId and ReadFloat judge them; the step keeps its words as text. The set of
// element ids is complete by now, as no building statement can follow 'steps'.
void CheckStep(const ScenarioStep& step, const std::set<int32_t>& elementIds)
{
    const auto command = StepCommands().find(step.command);
    if (command == StepCommands().end())
        Fail("unknown step '" + step.command + "'");
    const std::vector<std::string>& w = step.words;
    // Must come before the checks below, which index w without asking again: 'editor', for one, is
    // then sure to have w[0] and w[1].
    if (w.size() < command->second.first || w.size() > command->second.second)
        Fail("wrong number of values for '" + step.command + "'");
    // Looks for '..' anywhere in the text, so 'a..b' is refused as well as '../b', while a name
    // with a subfolder such as 'out/a' passes.
    auto file = [](const std::string& name) {
        if (name.empty() || name.find("..") != std::string::npos || name[0] == '/')
            Fail("'" + name + "' is not a file name of the output folder");
    };
    // The size is tested first, because the second value is optional and w[1] may not exist.
    if ((step.command == "wait" || step.command == "closed") && w.size() == 2 && ReadFloat(w[1]) <= 0)
        Fail("a wait lasts more than 0 seconds");
    if (step.command == "change") {
        if (!elementIds.count(ReadId(w[0])))
            Fail("no element has the id " + w[0]);
        ReadId(w[1]);
    }
    if (step.command == "texture" || step.command == "open3d")
        ReadId(w[0]);
    if (step.command == "button") {
        ReadId(w[0]);
        ReadId(w[1]);
    }
    if (step.command == "hover" || step.command == "pick") {
        // A point needs both coordinates, so an id with x alone is refused.
        if (w.size() == 2)
            Fail("'" + step.command + "' takes an id and optionally x and y");
        if (!elementIds.count(ReadId(w[0])))
            Fail("no element has the id " + w[0]);
        for (size_t i = 1; i < w.size(); ++i)
            ReadFloat(w[i]);
    }
    if (step.command == "editor") {
        const std::string& what = w[0];
        if (what == "command") {
            if (w.size() != 2)
                Fail("'editor command' takes an id");
            ReadId(w[1]);
        } else if (what == "pointer" || what == "droptile") {
            if (w.size() != 4)
                Fail("'editor " + what + "' takes three values");
            if (what == "pointer" && w[1] != "down" && w[1] != "move" && w[1] != "up" && w[1] != "dblclick")
                Fail("unknown pointer action '" + w[1] + "'");
            // '0' is matched as text before ReadId runs, so row 0 passes whatever ReadId makes of
            // it; other rows must be above 0.
            if (what == "droptile" && (w[1] != "0" && ReadId(w[1]) <= 0))
                Fail("rows count from 0");
            // For both actions the last two values are fractions with the ends included: 0 and 1
            // pass, 1.01 does not.
            for (size_t i = 2; i < 4; ++i) {
                const float f = ReadFloat(w[i]);
                if (f < 0 || f > 1)
                    Fail("'" + w[i] + "' is not a fraction from 0 to 1");
            }
        } else {
            Fail("unknown editor action '" + what + "'");
        }
    }
    if (step.command == "answer")
        ReadId(w[1]);
    if (step.command == "save" || step.command == "load" || step.command == "record")
        file(w[0]);
    if (step.command == "png") {
        if (w[0] != "plan" && w[0] != "editor")
            Fail("'png' shows the plan or the editor, not '" + w[0] + "'");
        file(w[1]);
    }
}

// Carries the state that one statement leaves for the next. The current building and storey are
// the last ones in the scenario, and m_lastWall is the wall that profiles and openings go to. The
// caller sets m_line before each Statement and calls Finish once after the last.
class Parser {
public:
    explicit Parser(Scenario& scenario) : m_s(scenario) {}

    void Statement(const std::vector<std::string>& words)
    {
        const std::string& name = words[0];
        Words w(words);
        if (name == "building") {
            BuildingData building;
            // Ids count up from 1 in order of appearance, including a building made by Building():
            // if the text begins with a storey, that implied building is 1 and the first
            // 'building' statement gets 2.
            building.id = static_cast<int32_t>(m_s.buildings.size() + 1);
            // The name is optional. With two or more words none is read here, and End fails.
            if (w.Left() == 1)
                building.name = w.Next("a name");
            w.End();
            m_s.buildings.push_back(building);
        } else if (name == "storey") {
            StoreyData storey;
            storey.id = w.Id("an id");
            const auto options = w.Options({{"height", 1}});
            storey.height = Required(options, "height");
            if (storey.height <= 0)
                Fail("a storey's height is above 0");
            // One set serves all buildings, so a storey id is unique in the whole scenario and
            // 'start storey' needs no building.
            if (!m_storeyIds.insert(storey.id).second)
                Fail("a storey has the id " + std::to_string(storey.id) + " already");
            Building().storeys.push_back(storey);
            // The storey's first wall will open a group by itself, and a profile or opening has to
            // wait for a wall of this storey.
            m_newGroup = true;
            m_lastWall = nullptr;
        } else if (name == "walls") {
            w.End();
            // The empty group is added at once and m_newGroup cleared; otherwise the first wall of
            // a storey would add a second group and leave this one empty.
            CurrentStorey().wallGroups.emplace_back();
            m_newGroup = false;
        } else if (name == "wall") {
            Wall(w);
        } else if (name == "profile") {
            WallData& wall = LastWall();
            if (!wall.profile.empty())
                Fail("the wall has a profile already");
            if (w.Left() == 0 || w.Left() % 2 != 0)
                Fail("'profile' takes pairs of a fraction and a height");
            // Lies below the valid range, so the first fraction may be 0; after that each must be
            // greater than the one before. '0 2.5 0.5 3.5 1 2.5' describes a gable with its peak
            // at the middle.
            float last = -1;
            while (w.Left() > 0) {
                // The two variables are initialised in the order written, so the fraction is read
                // before the height.
                const float fraction = w.Float("a fraction"), height = w.Float("a height");
                if (fraction < 0 || fraction > 1 || fraction <= last)
                    Fail("profile fractions rise from 0 to 1");
                if (height <= wall.bottom)
                    Fail("a profile point lies below the wall's bottom");
                last = fraction;
                wall.profile.push_back({fraction, height});
            }
        } else if (name == "window" || name == "door" || name == "recess") {
            Opening(name, w);
        } else if (name == "room" || name == "outline") {
            Outline(name, w);
        } else if (name == "hole") {
            std::vector<PlanPoint> points;
            // Six words are three pairs of x and y, the fewest that can enclose an area; an odd
            // count would leave an x without its y.
            if (w.Left() < 6 || w.Left() % 2 != 0)
                Fail("a hole takes three points or more");
            while (w.Left() > 0) {
                PlanPoint p;
                p.x = w.Float("x");
                p.y = w.Float("y");
                points.push_back(p);
            }
            CurrentStorey().holes.push_back(points);
        } else if (name == "support" || name == "boxed") {
            Column(name, w);
        } else if (name == "quad") {
            Quad(w);
        } else if (name == "start") {
            const std::string what = w.Next("what it sets");
            const std::string value = w.Next("a value");
            w.End();
            if (what == "storey") {
                // Kept as text and checked in Finish, so the statement may stand before the storey
                // it names. A later 'start storey' replaces an earlier one.
                m_startStorey = value;
                m_startLine = m_line;
            } else if (what == "scale") {
                m_s.scale = ReadFloat(value);
                if (m_s.scale <= 0)
                    Fail("the scale is above 0");
            } else if (what == "directory") {
                m_s.directory = value;
            } else {
                Fail("unknown start key '" + what + "'");
            }
        } else {
            Fail("unknown statement '" + name + "'");
        }
    }

    // Settles what can be known only after the last line. A text without buildings gets one
    // unnamed building, so the list is not empty after a successful parse. A start storey that was
    // not given leaves the scenario's default, 'none' becomes -1, and an id must belong to a
    // storey.
    void Finish()
    {
        if (m_s.buildings.empty())
            m_s.buildings.push_back(BuildingData{1, "", {}});
        if (m_startStorey.empty())
            return;
        if (m_startStorey == "none") {
            m_s.startStorey = -1;
            return;
        }
        // Moves the position back, so that a fault is reported at the 'start' line and not at the
        // last line read.
        m_line = m_startLine;
        const int32_t id = ReadId(m_startStorey);
        if (!m_storeyIds.count(id))
            Fail("no storey has the id " + m_startStorey);
        m_s.startStorey = id;
    }

    int m_line = 0;
    std::set<int32_t> m_elementIds;

private:
    // Makes an unnamed building when there is none, so a text may begin with 'storey'.
    BuildingData& Building()
    {
        if (m_s.buildings.empty())
            m_s.buildings.push_back(BuildingData{1, "", {}});
        return m_s.buildings.back();
    }
    // The last storey of the last building. After a new 'building' there is no current storey
    // until that building gets its own.
    StoreyData& CurrentStorey()
    {
        if (Building().storeys.empty())
            Fail("no storey is started");
        return Building().storeys.back();
    }
    WallData& LastWall()
    {
        if (!m_lastWall)
            Fail("no wall comes before");
        return *m_lastWall;
    }
    // Walls, openings, rooms, columns and quads share one set of ids over all storeys and
    // buildings, so an id in a step names one element. Storey ids are kept apart and may equal an
    // element's.
    void NewId(int32_t id)
    {
        if (!m_elementIds.insert(id).second)
            Fail("the id " + std::to_string(id) + " is taken");
    }
    // Searches the current storey alone. The result points into a group's vector, so it is good
    // only until that group gets another wall.
    const WallData* FindWall(int32_t id)
    {
        for (const auto& group : CurrentStorey().wallGroups)
            for (const WallData& wall : group)
                if (wall.id == id)
                    return &wall;
        return nullptr;
    }

    void Wall(Words& w)
    {
        StoreyData& storey = CurrentStorey();
        WallData wall;
        wall.id = w.Id("an id");
        wall.start.x = w.Float("x1");
        wall.start.y = w.Float("y1");
        wall.end.x = w.Float("x2");
        wall.end.y = w.Float("y2");
        const auto options = w.Options({{"bottom", 1}, {"top", 1}, {"thickness", 1}});
        wall.bottom = Option(options, "bottom", 0);
        // Without 'top' the wall ends at the storey's height. In a storey of 2.5, a wall with just
        // 'bottom 2.5' therefore fails the check of top against bottom.
        wall.top = Option(options, "top", storey.height);
        wall.thickness = Option(options, "thickness", 0.2f);
        if (Length(wall) <= kMeetTolerance)
            Fail("the wall has no length");
        if (wall.top <= wall.bottom)
            Fail("the wall's top lies not above its bottom");
        if (wall.thickness <= 0)
            Fail("a wall's thickness is above 0");
        NewId(wall.id);
        if (m_newGroup || storey.wallGroups.empty())
            storey.wallGroups.emplace_back();
        m_newGroup = false;
        storey.wallGroups.back().push_back(wall);
        // Taken anew after each push_back, because a growing vector moves its walls and would
        // leave the earlier pointer dangling.
        m_lastWall = &storey.wallGroups.back().back();
    }

    void Opening(const std::string& name, Words& w)
    {
        WallData& wall = LastWall();
        OpeningData opening;
        opening.kind = name == "window" ? OpeningKind::Window : name == "door" ? OpeningKind::Door : OpeningKind::Recess;
        opening.id = w.Id("an id");
        const auto options = w.Options({{"at", 1}, {"width", 1}, {"height", 1}, {"sill", 1}, {"left", 1}});
        opening.at = Required(options, "at");
        opening.width = Required(options, "width");
        opening.height = Required(options, "height");
        opening.sill = Option(options, "sill", 0);
        opening.leftWall = wall.id;
        // Unless 'left' is given, the opening refers to the wall that holds it. A wall named here
        // must have been read already, in this storey.
        if (const auto left = options.find("left"); left != options.end()) {
            opening.leftWall = ReadId(left->second[0]);
            if (!FindWall(opening.leftWall))
                Fail("no wall of this storey has the id " + left->second[0]);
        }
        if (opening.width <= 0 || opening.height <= 0 || opening.sill < 0)
            Fail("an opening's width and height are above 0, its sill not below 0");
        // 'at' is the middle of the opening, measured along the wall: with a width of 1 in a wall
        // of length 4 it may run from 0.5 to 3.5. The tolerance lets an opening end flush with the
        // wall despite float rounding.
        if (opening.at - opening.width / 2 < -kMeetTolerance || opening.at + opening.width / 2 > Length(wall) + kMeetTolerance)
            Fail("the opening lies outside its wall");
        // The sill counts from the wall's bottom, not from the floor: bottom 0.5, sill 0.9 and
        // height 1.2 reach 2.6. The limit is the wall's top; its profile plays no part.
        if (wall.bottom + opening.sill + opening.height > wall.top + kMeetTolerance)
            Fail("the opening reaches above its wall");
        NewId(opening.id);
        wall.openings.push_back(opening);
    }

    void Outline(const std::string& name, Words& w)
    {
        StoreyData& storey = CurrentStorey();
        const int32_t id = w.Id("an id");
        OutlineData outline;
        outline.own = name == "room";
        while (w.Left() > 0) {
            const int32_t wallId = w.Id("a wall");
            // Checked here so that the loop below can dereference FindWall's result without a
            // test.
            if (!FindWall(wallId))
                Fail("no wall of this storey has the id " + std::to_string(wallId));
            outline.walls.push_back(wallId);
        }
        if (outline.walls.empty())
            Fail("an outline runs along walls");
        // The walls must form a closed ring in the direction they were drawn. With four walls, the
        // last one at i = 3 is matched with (3 + 1) % 4 = 0, the first. A wall drawn the other way
        // round does not fit, even where its points touch the neighbours'.
        for (size_t i = 0; i < outline.walls.size(); ++i) {
            const WallData& here = *FindWall(outline.walls[i]);
            const WallData& next = *FindWall(outline.walls[(i + 1) % outline.walls.size()]);
            if (!Meet(here.end, next.start))
                Fail("wall " + std::to_string(here.id) + " does not end where wall " + std::to_string(next.id) + " starts");
        }
        if (name == "room") {
            // Only 'room' takes a new id. 'outline' gives the id of a room read earlier in this
            // storey and adds a further outline to it.
            NewId(id);
            storey.rooms.push_back(RoomData{id, {outline}});
            return;
        }
        for (RoomData& room : storey.rooms)
            if (room.id == id) {
                room.outlines.push_back(outline);
                return;
            }
        Fail("no room of this storey has the id " + std::to_string(id));
    }

    void Column(const std::string& name, Words& w)
    {
        StoreyData& storey = CurrentStorey();
        ColumnData column;
        column.kind = name == "boxed" ? ColumnKind::Boxed : ColumnKind::Support;
        column.id = w.Id("an id");
        std::map<std::string, size_t> keys{{"at", 2}, {"width", 1}, {"thickness", 1}, {"height", 1},
                                           {"angle", 1}, {"full", 0}};
        // 'round' is known for 'support' alone, so a 'boxed' statement with it fails in Options as
        // an unknown key.
        if (name == "support")
            keys["round"] = 0;
        const auto options = w.Options(keys);
        const auto at = options.find("at");
        if (at == options.end())
            Fail("'at' is missing");
        column.centre = PlanPoint{ReadFloat(at->second[0]), ReadFloat(at->second[1])};
        column.width = Required(options, "width");
        column.thickness = Required(options, "thickness");
        // Without 'height' the column is as high as its storey.
        column.height = Option(options, "height", storey.height);
        column.angle = Option(options, "angle", 0);
        column.fullStorey = options.count("full") > 0;
        if (options.count("round"))
            column.kind = ColumnKind::RoundSupport;
        if (column.width <= 0 || column.thickness <= 0 || column.height <= 0)
            Fail("width, thickness and height are above 0");
        NewId(column.id);
        storey.columns.push_back(column);
    }

    void Quad(Words& w)
    {
        StoreyData& storey = CurrentStorey();
        QuadData quad;
        quad.id = w.Id("an id");
        const auto options = w.Options({{"corners", 8}, {"lengths", 2}, {"width", 1}});
        const auto corners = options.find("corners");
        const auto lengths = options.find("lengths");
        if (corners == options.end() || lengths == options.end())
            Fail("'corners' and 'lengths' are needed");
        for (int i = 0; i < 4; ++i)
            quad.corners[i] = PlanPoint{ReadFloat(corners->second[2 * i]), ReadFloat(corners->second[2 * i + 1])};
        quad.lengthA = ReadFloat(lengths->second[0]);
        quad.lengthB = ReadFloat(lengths->second[1]);
        quad.width = Required(options, "width");
        if (quad.lengthA <= 0 || quad.lengthB <= 0 || quad.width <= 0)
            Fail("lengths and width are above 0");
        // Sums the cross products of neighbouring corners, which gives twice the signed area. The
        // corners (0,0), (2,0), (2,1), (0,1) give 0 + 2 + 2 + 0 = 4 for an area of 2. The products
        // are taken in double to lose less precision.
        double area = 0;
        for (int i = 0; i < 4; ++i) {
            const PlanPoint a = quad.corners[i], b = quad.corners[(i + 1) % 4];
            area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        }
        // The sign depends on the turning direction, so both directions are accepted. Corners on
        // one line give 0, and so does a crossed order such as (0,0), (2,1), (2,0), (0,1), whose
        // halves cancel out.
        if (std::fabs(area) < 1e-6)
            Fail("the four corners enclose nothing");
        NewId(quad.id);
        storey.quads.push_back(quad);
    }

    Scenario& m_s;
    std::set<int32_t> m_storeyIds;
    WallData* m_lastWall = nullptr;
    bool m_newGroup = true;
    std::string m_startStorey;
    int m_startLine = 0;
};

}  // namespace

// On a fault the scenario comes back empty and error holds the line and the reason; on success
// error is left as it was.
bool ParseScenario(std::istream& text, Scenario& scenario, std::string& error)
{
    // Cleared first, because Parser appends to the lists and would otherwise add to what the
    // caller passed in.
    scenario = Scenario{};
    Parser parser(scenario);
    std::string line;
    bool inSteps = false;
    try {
        // Blank and comment lines count too, so the number in a message matches the line in the
        // text.
        for (int number = 1; std::getline(text, line); ++number) {
            parser.m_line = number;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const size_t first = line.find_first_not_of(" \t\r");
            if (first == std::string::npos || line[first] == '#') {
                // Comments and blank lines before 'steps' are kept, so buildingText holds the
                // building part line for line and can be parsed again by itself.
                if (!inSteps)
                    scenario.buildingText += line + "\n";
                continue;
            }
            std::vector<std::string> words = SplitWords(line);
            // words[0] is used below, so a line that splits into nothing must stop here.
            if (words.empty())
                Fail("a line without words");
            if (inSteps) {
                // The step's text starts at the first character that is not blank, and its words
                // leave out the command: '  pick 3' gives the text 'pick 3', the command 'pick'
                // and the words {"3"}.
                ScenarioStep step{number, line.substr(first), words[0], {words.begin() + 1, words.end()}};
                CheckStep(step, parser.m_elementIds);
                scenario.steps.push_back(step);
                continue;
            }
            // Reached only before the steps begin; a second 'steps' line goes to CheckStep and
            // fails as an unknown step.
            if (words[0] == "steps") {
                if (words.size() != 1)
                    Fail("'steps' stands alone");
                inSteps = true;
                continue;
            }
            scenario.buildingText += line + "\n";
            parser.Statement(words);
        }
        parser.Finish();
    } catch (const StatementFault& fault) {
        // Takes the parser's line, since Finish may have moved it back to the 'start' statement.
        // The message is built before the scenario is cleared.
        error = "line " + std::to_string(parser.m_line) + ": " + fault.reason;
        scenario = Scenario{};
        return false;
    }
    return true;
}

bool ParseScenarioText(const std::string& text, Scenario& scenario, std::string& error)
{
    std::istringstream stream(text);
    return ParseScenario(stream, scenario, error);
}

bool LoadScenarioFile(const std::string& posixPath, Scenario& scenario, std::string& error)
{
    // When the file does not open, the scenario keeps what it had, unlike after a failed parse,
    // which empties it.
    std::ifstream file(posixPath);
    if (!file) {
        error = "cannot read " + posixPath;
        return false;
    }
    return ParseScenario(file, scenario, error);
}

// Writes a summary for reading, not statements that could be parsed again: profiles and holes
// appear as a count of points, and the steps as a total.
std::string DescribeScenario(const Scenario& scenario)
{
    std::ostringstream out;
    for (const BuildingData& building : scenario.buildings) {
        out << "building " << building.id << (building.name.empty() ? "" : " " + building.name) << ": "
            << building.storeys.size() << " storeys\n";
        for (const StoreyData& storey : building.storeys) {
            out << "  storey " << storey.id << " height " << storey.height << "\n";
            for (size_t g = 0; g < storey.wallGroups.size(); ++g) {
                // Groups have no id of their own, so they are numbered by position from 1.
                out << "    wall group " << g + 1 << "\n";
                for (const WallData& wall : storey.wallGroups[g]) {
                    out << "      wall " << wall.id << " (" << wall.start.x << " " << wall.start.y << ")-(" << wall.end.x
                        << " " << wall.end.y << ") " << wall.bottom << ".." << wall.top;
                    if (!wall.profile.empty())
                        out << " profile " << wall.profile.size() << " points";
                    out << "\n";
                    for (const OpeningData& o : wall.openings)
                        out << "        " << (o.kind == OpeningKind::Window ? "window" : o.kind == OpeningKind::Door ? "door" : "recess")
                            << " " << o.id << " at " << o.at << " width " << o.width << " height " << o.height << "\n";
                }
            }
            for (const RoomData& room : storey.rooms) {
                out << "    room " << room.id << ":";
                for (const OutlineData& outline : room.outlines) {
                    out << (outline.own ? " own" : " outline");
                    for (int32_t wall : outline.walls)
                        out << " " << wall;
                    out << ";";
                }
                out << "\n";
            }
            for (const auto& hole : storey.holes)
                out << "    hole of " << hole.size() << " points\n";
            for (const ColumnData& c : storey.columns)
                out << "    " << (c.kind == ColumnKind::Boxed ? "boxed " : c.kind == ColumnKind::RoundSupport ? "round support " : "support ")
                    << c.id << " at (" << c.centre.x << " " << c.centre.y << ") " << c.width << " x " << c.thickness << "\n";
            for (const QuadData& q : storey.quads)
                out << "    four-corner element " << q.id << " lengths " << q.lengthA << " " << q.lengthB << " width "
                    << q.width << "\n";
        }
    }
    // A start storey below 0 prints as 'none', which Finish stores as -1, 0 prints as 'first', and
    // a number above 0 prints as the storey's id.
    out << "start storey "
        << (scenario.startStorey < 0 ? std::string("none") : scenario.startStorey == 0 ? std::string("first") : std::to_string(scenario.startStorey))
        << ", scale " << scenario.scale << ", " << scenario.steps.size() << " steps\n";
    return out.str();
}

}  // namespace halvo_host
