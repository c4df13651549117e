// The diagram readers, the scenario they give and the write-back, on small files made in the
// test: what the hand-written example files do not show.
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zlib.h>

#include "import/Diagram.h"
#include "import/FileCells.h"
#include "import/Scenario.h"
#include "import/WriteBack.h"
#include "script/Parser.h"

namespace veldock::import {
namespace {

// Feeds small diagram texts to the draw.io and GraphML readers and checks the shapes, labels,
// pages and errors that come out. The helpers build the files, down to compressed pages, so that
// each test shows just the cells it is about. Later tests pass diagrams on to the scenario writer,
// or give WriteBack a new father for each shape and read the result again. Bounds are absolute
// with the second axis pointing up, so a file's y appears negated.
std::string DrawioFile(const std::string& cells) {
    // Cells 0 and 1 are the root and the layer that a draw.io page starts with. They do not become
    // shapes, and a cell whose parent is 1 reads as a shape with parent -1.
    return "<mxfile><diagram name=\"p\"><mxGraphModel><root><mxCell id=\"0\"/>"
           "<mxCell id=\"1\" parent=\"0\"/>" +
           cells + "</root></mxGraphModel></diagram></mxfile>";
}

// The pieces are put in unescaped, so callers pass ready attribute text. The write-back tests
// search for id, vertex and parent in exactly this order, so changing it here breaks those
// searches.
std::string Vertex(const std::string& id, const std::string& parent, const std::string& geometry,
                   const std::string& extra = "") {
    return "<mxCell id=\"" + id + "\" vertex=\"1\" parent=\"" + parent + "\" " + extra +
           "><mxGeometry " + geometry + " as=\"geometry\"/></mxCell>";
}

// Looks in the first page only and gives the first match. The reference points into the result,
// which must outlive it; one test below also relies on this to work out a shape's index.
const Shape& ShapeWithId(const ImportResult& result, const std::string& id) {
    for (const auto& shape : result.Read.Pages.at(0).Shapes)
        if (shape.Id == id)
            return shape;
    // An unknown id ends the test with an exception instead of returning some other shape.
    throw std::runtime_error("no shape " + id);
}

// Encodes three bytes at a time into four characters, then pads what is left.
std::string Base64(const std::string& bytes) {
    static const char* Alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 < size so that nothing is subtracted from an unsigned size, which would
    // wrap for texts shorter than two bytes. Four bytes give one full group and leave i at 3.
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts keep bytes from 0x80 up from being sign-extended and spoiling the bits of
        // their neighbours.
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6)
            out += Alphabet[(v >> shift) & 63];
    }
    if (i < bytes.size()) {
        // One or two bytes are left. The single byte 0x4D gives the six-bit values 19 and 16, so
        // the output is TQ==. With two bytes the third character carries data and a single =
        // follows.
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += Alphabet[(v >> 18) & 63];
        out += Alphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? Alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Compresses to a bare deflate stream, the form draw.io stores inside its base64 text.
std::string DeflateRaw(const std::string& text) {
    z_stream stream{};
    // Negative window bits tell zlib to leave out its header and checksum.
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Sized from zlib's own bound plus a margin, because the text is compressed by one call and
    // the buffer does not grow.
    std::string out(compressBound(static_cast<uLong>(text.size())) + 16, '\0');
    // The cast is there because next_in is not declared const by default; deflate only reads from
    // it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer down to the bytes written, as trailing zeros would otherwise be encoded too.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST(DrawioReader, GeometryRelativeToParentRotatedAndFractional) {
    const ImportResult result = ReadDrawio(DrawioFile(
        Vertex("box", "1", "x=\"100\" y=\"50\" width=\"200\" height=\"100\"") +
        Vertex("turned", "box", "x=\"10\" y=\"10\" width=\"100\" height=\"40\"",
               "style=\"rotation=45;\"") +
        Vertex("flipped", "box", "x=\"10\" y=\"60\" width=\"100\" height=\"20\"",
               "style=\"rotation=180;\"") +
        "<mxCell id=\"port\" vertex=\"1\" parent=\"box\"><mxGeometry x=\"0.5\" y=\"1\" "
        "width=\"10\" height=\"10\" relative=\"1\" as=\"geometry\"><mxPoint x=\"-5\" y=\"-5\" "
        "as=\"offset\"/></mxGeometry></mxCell>"));
    ASSERT_EQ(result.Error, "");
    const Shape& turned = ShapeWithId(result, "turned");
    // Centre (160, 80) in file coordinates; the turned 100 x 40 spans 70/sqrt(2) each way.
    const double half = 70.0 / std::sqrt(2.0);
    EXPECT_NEAR(turned.Bounds.Min1, 160 - half, 1e-9);
    EXPECT_NEAR(turned.Bounds.Max1, 160 + half, 1e-9);
    // The file's y of 80 becomes -80 on the upward axis, so the upper edge in the file is the
    // maximum here.
    EXPECT_NEAR(turned.Bounds.Min2, -80 - half, 1e-9);
    EXPECT_NEAR(turned.Bounds.Max2, -80 + half, 1e-9);
    const Shape& flipped = ShapeWithId(result, "flipped");
    // Half a turn gives back the same box, and the comparison is exact, so no rounding from sine
    // or cosine may remain. The sides are 100 + 10 = 110 and 110 + 100 = 210; in the file y runs
    // from 50 + 60 = 110 to 130.
    EXPECT_EQ(flipped.Bounds.Min1, 110);
    EXPECT_EQ(flipped.Bounds.Max1, 210);
    EXPECT_EQ(flipped.Bounds.Min2, -130);
    EXPECT_EQ(flipped.Bounds.Max2, -110);
    // Half the parent's width and all of its height, then the offset.
    const Shape& port = ShapeWithId(result, "port");
    // 100 + 0.5 * 200 - 5 = 195. For the top, 50 + 1 * 100 - 5 = 145 in the file, so -145 here.
    EXPECT_EQ(port.Bounds.Min1, 195);
    EXPECT_EQ(port.Bounds.Max2, -145);
    EXPECT_EQ(result.Read.Pages[0].Shapes[port.Parent].Id, "box");
}

// A coordinate reads as strtod reads it, whichever path reads it: a leading number with
// whatever follows it, 0 for none or for one that is not finite.
TEST(DrawioReader, CoordinatesReadAsStrtodReadsThem) {
    // Plain numbers stand beside spellings that a shortcut for simple decimals could get wrong: a
    // hexadecimal prefix, trailing letters, an exponent that overflows, and integers with more
    // digits than a double holds. 9007199254740993, for instance, has to round to
    // 9007199254740992.
    const std::vector<std::string> spellings = {"12",
                                                "-0",
                                                "1.5e3",
                                                "12px",
                                                " 7",
                                                "0x10",
                                                "inf",
                                                "nan",
                                                "1e400",
                                                "",
                                                "abc",
                                                "+3",
                                                ".5",
                                                "5.",
                                                "-1e-5",
                                                "007",
                                                "2.5E+2",
                                                "1e22",
                                                "1e23",
                                                "0.1",
                                                "1.0000000000000002",
                                                "123456789012345678",
                                                "9007199254740993"};
    std::string cells;
    for (std::size_t i = 0; i < spellings.size(); ++i)
        cells += Vertex("v" + std::to_string(i), "1",
                        "x=\"" + spellings[i] + "\" y=\"0\" width=\"1\" height=\"1\"");
    const ImportResult result = ReadDrawio(DrawioFile(cells));
    ASSERT_EQ(result.Error, "");
    for (std::size_t i = 0; i < spellings.size(); ++i) {
        const char* text = spellings[i].c_str();
        char* stop = nullptr;
        const double read = std::strtod(text, &stop);
        // When strtod reads nothing it leaves stop at the start of the text. That case and results
        // such as the infinity from 1e400 both count as 0.
        const double expected = stop == text || !std::isfinite(read) ? 0.0 : read;
        const double x = ShapeWithId(result, "v" + std::to_string(i)).OriginX;
        // The sign is compared separately because -0 and 0 are equal, and the spelling -0 must
        // keep its sign.
        EXPECT_TRUE(x == expected && std::signbit(x) == std::signbit(expected))
            << "'" << spellings[i] << "' read as " << x << ", strtod gives " << expected;
    }
}

// Shapes a and b name each other as parent, and self names itself.
TEST(DrawioReader, ParentCycleIsCutAndParentsComeFirst) {
    const ImportResult result =
        ReadDrawio(DrawioFile(Vertex("a", "b", "width=\"10\" height=\"10\"") +
                              Vertex("b", "a", "width=\"20\" height=\"20\"") +
                              Vertex("self", "self", "width=\"5\" height=\"5\"")));
    ASSERT_EQ(result.Error, "");
    const auto& shapes = result.Read.Pages[0].Shapes;
    ASSERT_EQ(shapes.size(), 3u);
    int roots = 0;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        // A parent's index below the shape's own shows the order and also rules out any remaining
        // cycle. Roots pass as well, since -1 is below 0.
        EXPECT_LT(shapes[i].Parent, static_cast<int>(i)) << shapes[i].Id;
        roots += shapes[i].Parent < 0;
    }
    // One root comes from cutting the loop between a and b, the other from self. Three would mean
    // that both links of the loop were dropped.
    EXPECT_EQ(roots, 2);
}

TEST(DrawioReader, LabelsLoseMarkupAndDecodeEntities) {
    // Values are decoded twice, first as XML and then as label markup, hence the doubled escapes:
    // a&amp;nbsp;b is a&nbsp;b after the first step and a space after the second. An unknown name
    // stays as written, whereas the surrogate xD800, which is no character, disappears and the
    // blank before it is trimmed.
    const struct {
        const char* Value;
        const char* Label;
    } cases[] = {
        {"&lt;b&gt;bold&lt;/b&gt;&lt;br&gt;next", "bold next"},
        {"a&amp;nbsp;b", "a b"},
        {"caf&amp;#233; &amp;#x41;", "caf\xC3\xA9 A"},
        {"  two\n\tlines  ", "two lines"},
        {"&amp;unknown; &amp;#xD800;", "&unknown;"},
    };
    for (const auto& c : cases) {
        const ImportResult result = ReadDrawio(DrawioFile(
            "<mxCell id=\"v\" value=\"" + std::string(c.Value) +
            "\" vertex=\"1\" parent=\"1\"><mxGeometry width=\"1\" height=\"1\" as=\"geometry\"/>"
            "</mxCell>"));
        ASSERT_EQ(result.Error, "") << c.Value;
        EXPECT_EQ(result.Read.Pages[0].Shapes[0].Label, c.Label) << c.Value;
    }
}

TEST(DrawioReader, CompressedPageInflatesAndBrokenOnesAreErrors) {
    const std::string model = "<mxGraphModel><root><mxCell id=\"0\"/><mxCell id=\"1\" "
                              "parent=\"0\"/>" +
                              Vertex("v", "1", "width=\"3\" height=\"4\"") +
                              "</root></mxGraphModel>";
    // Every byte that is not a letter or digit is written as % and two hex digits, so < becomes
    // %3C. Masking with 15 keeps the table index in range even where char is signed.
    std::string encoded;
    for (const char c : model)
        encoded += std::isalnum(static_cast<unsigned char>(c))
                       ? std::string(1, c)
                       : "%" + std::string(1, "0123456789ABCDEF"[(c >> 4) & 15]) +
                             "0123456789ABCDEF"[c & 15];
    const auto file = [](const std::string& text) {
        return "<mxfile><diagram name=\"p\">" + text + "</diagram></mxfile>";
    };
    // The text inside the compressed page may be URL-encoded or plain; both must give the same
    // shape. Its x is absent and counts as 0, so the right side lies at the width, 3.
    for (const std::string& payload : {model, encoded}) {
        const ImportResult result = ReadDrawio(file(Base64(DeflateRaw(payload))));
        ASSERT_EQ(result.Error, "");
        ASSERT_EQ(result.Read.Pages[0].Shapes.size(), 1u);
        EXPECT_EQ(result.Read.Pages[0].Shapes[0].Bounds.Max1, 3);
    }
    // Half of this stream is still valid base64, so the failure in the second row comes from
    // inflating and not from decoding.
    const std::string whole = DeflateRaw(encoded);
    // The first four rows fail one decoding step later each time: base64, inflating, URL decoding,
    // then the model itself. The others are faulty as files. Each looks for the words of its own
    // cause, so an error raised at the wrong step does not pass.
    const struct {
        std::string File;
        const char* Error;
    } broken[] = {
        {file("not*base64"), "not base64"},
        {file(Base64(whole.substr(0, whole.size() / 2))), "does not inflate"},
        {file(Base64(DeflateRaw("%3Cmx%ZZ"))), "not URL-encoded"},
        {file(Base64(DeflateRaw("<other/>"))), "holds no <mxGraphModel>"},
        {"<mxfile/>", "without pages"},
        {"<svg/>", "without an embedded draw.io diagram"},
        {"<html/>", "the root element is <html>"},
        {"<mxfile><diagram>", "not well-formed XML"},
    };
    for (const auto& b : broken) {
        const ImportResult result = ReadDrawio(b.File);
        EXPECT_NE(result.Error.find(b.Error), std::string::npos)
            << b.File << " gave '" << result.Error << "'";
    }
}

TEST(GraphmlReader, ClosedFolderTakesItsClosedBoxAndItsContentsBecomeAPage) {
    // The folder carries two appearances, and active="1" counts from zero, so the closed one
    // applies: x 10, y 400, 50 wide and 20 high.
    const std::string group =
        "<node id=\"g\" yfiles.foldertype=\"folder\"><data><y:ProxyAutoBoundsNode><y:Realizers "
        "active=\"1\"><y:GroupNode><y:Geometry x=\"0\" y=\"0\" width=\"300\" height=\"200\"/>"
        "<y:State closed=\"false\"/></y:GroupNode><y:GroupNode><y:Geometry x=\"10\" y=\"400\" "
        "width=\"50\" height=\"20\"/><y:NodeLabel>Idle\nentry / x</y:NodeLabel><y:State "
        "closed=\"true\"/></y:GroupNode></y:Realizers></y:ProxyAutoBoundsNode></data><graph "
        "id=\"g:\"><node id=\"g::a\"/><edge id=\"inside\" source=\"g::a\" "
        "target=\"g::a\"/></graph></node>";
    const ImportResult result = ReadGraphml("<graphml xmlns:y=\"y\"><graph id=\"G\">" + group +
                                            "<edge id=\"e\" source=\"g::a\" target=\"none\"/>"
                                            "</graph></graphml>");
    ASSERT_EQ(result.Error, "");
    ASSERT_EQ(result.Read.Pages.size(), 2u);
    const auto& page = result.Read.Pages[0];
    // Only the folder itself is left on the outer page; the node inside it moves to a page of its
    // own.
    ASSERT_EQ(page.Shapes.size(), 1u);
    EXPECT_TRUE(page.Shapes[0].Collapsed);
    EXPECT_EQ(page.Shapes[0].Kind, ShapeKind::Container);
    EXPECT_EQ(page.Shapes[0].Bounds.Min1, 10);
    EXPECT_EQ(page.Shapes[0].Bounds.Max1, 60);
    // The lower edge lies at 400 + 20 = 420 in the file, thus -420.
    EXPECT_EQ(page.Shapes[0].Bounds.Min2, -420);
    ASSERT_EQ(page.Edges.size(), 1u);
    EXPECT_EQ(page.Edges[0].Source, -1);  // its source lies in the folder's page
    const auto& folder = result.Read.Pages[1];
    // The page takes the first line of the closed label, without the text after the line break.
    EXPECT_EQ(folder.Name, "Idle");
    // These two lead back to the folder: the index of its page and its index among that page's
    // shapes.
    EXPECT_EQ(folder.FolderPage, 0);
    EXPECT_EQ(folder.FolderShape, 0);
    ASSERT_EQ(folder.Shapes.size(), 1u);
    // The node's parent in the file is the folder, which is not on this page, so the node is a
    // root here.
    EXPECT_EQ(folder.Shapes[0].Parent, -1);
    ASSERT_EQ(folder.Edges.size(), 1u);
    EXPECT_EQ(folder.Edges[0].Source, 0);
    // A file without a graph and one of another format must both give an error, not an empty
    // diagram.
    EXPECT_NE(ReadGraphml("<graphml/>").Error, "");
    EXPECT_NE(ReadGraphml("<mxfile/>").Error, "");
}

TEST(Scenario, IdsBecomeLegalUniqueNamesAndTheScenarioParses) {
    // Each byte that a name may not hold becomes an underscore, so the two bytes of an accented
    // letter give two. An underscore goes in front of a leading digit or hyphen, though a hyphen
    // further in may stay. An empty id becomes shape, and the second x gets the suffix _2 to stay
    // unique.
    const struct {
        const char* Id;
        const char* Name;
    } cases[] = {
        {"none", "_none"}, {"9lives", "_9lives"}, {"a b+c", "a_b_c"}, {"", "shape"},
        {"x", "x"},        {"x", "x_2"},          {"-y", "_-y"},      {"\xC3\xA9", "__"},
    };
    Diagram diagram;
    Page& page = diagram.Pages.emplace_back();
    page.Name = "1 page";
    for (const auto& c : cases) {
        Shape shape;
        shape.Id = c.Id;
        // Quotes and a backslash, which the writer has to escape and the parser has to turn back.
        shape.Label = "say \"hi\" \\ ok";
        shape.Bounds = {0, 1, 0, 1};
        page.Shapes.push_back(shape);
    }
    page.Edges.push_back({"e", 0, -1, {{0, 0}, {1, 1}}});
    const ImportedScenario scenario = WriteScenario(diagram, ContainerRule::Nested, "t");
    // Page names follow the same rules: a prefix for the digit and an underscore for the space.
    EXPECT_EQ(scenario.ViewNames[0], "_1_page");
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(scenario.ShapeNames[0][i], cases[i].Name) << cases[i].Id;
    const ParseResult parsed = ParseScript(scenario.Text);
    // Parsing the generated text proves the names legal by the script's own grammar. The error is
    // read only when there is one.
    ASSERT_FALSE(parsed.Error) << FormatSyntaxError("t", *parsed.Error) << '\n' << scenario.Text;
    // All shapes share one label, so this checks the escaping whichever shape the statement
    // belongs to.
    EXPECT_EQ(parsed.Program.Statements[1].Symbol.Label, "say \"hi\" \\ ok");
}

TEST(Scenario, ContainerRuleChoosesTheLateType) {
    Page page;
    // The parent is the index of a shape added earlier, so the calls below must stay in this
    // order: inner names 0 and start names 1.
    const auto add = [&](const char* id, int parent, ShapeKind kind) {
        Shape shape;
        shape.Id = id;
        shape.Parent = parent;
        shape.Kind = kind;
        page.Shapes.push_back(shape);
    };
    add("top", -1, ShapeKind::Container);
    add("inner", 0, ShapeKind::Container);
    add("start", 1, ShapeKind::Initial);
    // Nested tells containers apart by position: one at the top becomes a system, one inside
    // another a state. The other two rules give both the same type. The initial node keeps its
    // type under each rule.
    const struct {
        ContainerRule Rule;
        const char* Top;
        const char* Inner;
    } cases[] = {
        {ContainerRule::Nested, "VELUseCaseSystem", "VELSMState"},
        {ContainerRule::State, "VELSMState", "VELSMState"},
        {ContainerRule::System, "VELUseCaseSystem", "VELUseCaseSystem"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LateTypeOf(page, 0, c.Rule), c.Top);
        EXPECT_EQ(LateTypeOf(page, 1, c.Rule), c.Inner);
        EXPECT_EQ(LateTypeOf(page, 2, c.Rule), "VELSMInitialState");
    }
}

TEST(WriteBack, DrawioGeometryFollowsTheNewParent) {
    // In absolute terms, inside lies at (100, 110), its offset (0, 10) added to the frame's
    // corner, and loose at (150, 150).
    const std::string file =
        DrawioFile(Vertex("frame", "1", "x=\"100\" y=\"100\" width=\"300\" height=\"300\"",
                          "style=\"container=1;\"") +
                   Vertex("inside", "frame", "x=\"0\" y=\"10\" width=\"20\" height=\"20\"") +
                   Vertex("loose", "1", "x=\"150\" y=\"150\" width=\"20\" height=\"20\""));
    const ImportResult read = ReadDrawio(file);
    ASSERT_EQ(read.Error, "");
    // frame stays; inside goes to the page, loose into frame.
    std::vector<std::vector<int>> fathers{{-1, -1, 0}};
    std::string out, error;
    // The fathers hold one list per page and one shape index per shape, with -1 for the page
    // itself.
    ASSERT_TRUE(WriteBack(file, read.Read, fathers, out, error)) << error;
    const ImportResult again = ReadDrawio(out);
    ASSERT_EQ(again.Error, "");
    const Shape& inside = ShapeWithId(again, "inside");
    const Shape& loose = ShapeWithId(again, "loose");
    EXPECT_EQ(inside.Parent, -1);
    // The box has not moved although its parent has: the stored offset had to change from (0, 10)
    // to (100, 110). Likewise loose stays at 150 on the page, now stored as 50 from the frame.
    EXPECT_EQ(inside.Bounds.Min1, 100);
    EXPECT_EQ(inside.Bounds.Max2, -110);
    EXPECT_EQ(again.Read.Pages[0].Shapes[loose.Parent].Id, "frame");
    EXPECT_EQ(loose.Bounds.Min1, 150);
    EXPECT_NE(out.find("id=\"loose\" vertex=\"1\" parent=\"frame\""), std::string::npos) << out;
    // No list for the file's one page: the call must fail rather than assume fathers.
    EXPECT_FALSE(WriteBack(file, read.Read, {}, out, error));
}

// Nodes without an id, or with one another node has too, cannot be told apart: writing the
// file's own fathers back leaves them where they are instead of moving one into itself.
TEST(WriteBack, GraphmlNodesWithoutOrWithRepeatedIdsStayWhereTheyAre) {
    // The group and its first child get the same id, once empty and once a repeated word, so
    // looking the father up by id could find the child itself.
    const char* cases[] = {"", "twice"};
    for (const char* id : cases) {
        const std::string file = std::string("<graphml xmlns:y=\"y\"><graph id=\"G\">") +
                                 "<node id=\"" + id +
                                 "\" yfiles.foldertype=\"group\">"
                                 "<graph id=\"g:\"><node id=\"" +
                                 id +
                                 "\"/>"
                                 "<node id=\"known\"/></graph></node>"
                                 "<node id=\"loose\"/></graph></graphml>";
        const ImportResult read = ReadGraphml(file);
        ASSERT_EQ(read.Error, "") << id;
        // Starts from the parents as read, so the right outcome is no change at all.
        std::vector<std::vector<int>> fathers(1);
        for (const Shape& shape : read.Read.Pages[0].Shapes)
            fathers[0].push_back(shape.Parent);
        std::string out, error;
        ASSERT_TRUE(WriteBack(file, read.Read, fathers, out, error)) << id << ": " << error;
        const ImportResult again = ReadGraphml(out);
        ASSERT_EQ(again.Error, "") << id;
        // Must hold before the loop, which indexes both results with the same number.
        ASSERT_EQ(again.Read.Pages[0].Shapes.size(), read.Read.Pages[0].Shapes.size()) << id;
        for (std::size_t s = 0; s < read.Read.Pages[0].Shapes.size(); ++s)
            EXPECT_EQ(again.Read.Pages[0].Shapes[s].Parent, read.Read.Pages[0].Shapes[s].Parent)
                << id << " shape " << s;
    }
}

// A cell whose father is its file parent is written as read: relative geometry, numbers that
// do not survive a round trip and non-finite coordinates included. A moved relative child stays
// a fraction of its new parent's size.
TEST(WriteBack, DrawioCellsKeepingTheirParentAreWrittenAsRead) {
    // Each cell is hard to write back in its own way: a fraction of the parent's size, a decimal
    // with rounding noise, and coordinates that are no numbers.
    const std::string file = DrawioFile(
        Vertex("frame", "1", "x=\"100\" y=\"100\" width=\"100\" height=\"100\"",
               "style=\"container=1;\"") +
        Vertex("big", "1", "x=\"0\" y=\"0\" width=\"400\" height=\"400\"",
               "style=\"container=1;\"") +
        Vertex("fraction", "frame",
               "x=\"0.5\" y=\"0.25\" width=\"10\" height=\"10\" relative=\"1\"") +
        Vertex("noisy", "frame",
               "x=\"12.76\" y=\"13.430000000000007\" width=\"5\" "
               "height=\"5\"") +
        Vertex("lost", "1", "x=\"NaN\" y=\"inf\" width=\"5\" height=\"5\"") +
        Vertex("moved", "frame", "x=\"0.1\" y=\"0.1\" width=\"10\" height=\"10\" relative=\"1\""));
    const ImportResult read = ReadDrawio(file);
    ASSERT_EQ(read.Error, "");
    // Shapes come parents first: frame, fraction, noisy, moved, big, lost. All keep their
    // parents (lost is docked nowhere and keeps its parent) but moved, which goes into big.
    const auto& shapes = read.Read.Pages[0].Shapes;
    std::vector<std::vector<int>> fathers{{}};
    for (const auto& shape : shapes)
        fathers[0].push_back(shape.Parent);
    const auto index = [&](const char* id) {
        // The distance from the start of the array gives the index. It works because shapes is a
        // reference to the very vector the helper searches; a copy would make the subtraction
        // meaningless.
        return static_cast<int>(&ShapeWithId(read, id) - shapes.data());
    };
    fathers[0][index("moved")] = index("big");
    std::string out, error;
    ASSERT_TRUE(WriteBack(file, read.Read, fathers, out, error)) << error;
    // Searches for the literal text, since reading the file again could not show that a number was
    // reformatted.
    for (const char* kept : {"x=\"0.5\" y=\"0.25\" width=\"10\" height=\"10\" relative=\"1\"",
                             "x=\"12.76\" y=\"13.430000000000007\"", "x=\"NaN\" y=\"inf\""})
        EXPECT_NE(out.find(kept), std::string::npos) << kept << " lost in\n" << out;
    // moved: at (110, 110), now a fraction of big's 400 x 400.
    EXPECT_NE(out.find("x=\"0.275\" y=\"0.275\" width=\"10\" height=\"10\" relative=\"1\""),
              std::string::npos)
        << out;
    EXPECT_EQ(WriteBackFault(file, out, "a.drawio"), "");
    // Fathers that would move the non-finite shape leave it where it is, too.
    fathers[0][index("lost")] = index("big");
    // A position that is not finite cannot be converted to a new parent's coordinates, so the call
    // succeeds and the cell keeps both its geometry and its parent.
    ASSERT_TRUE(WriteBack(file, read.Read, fathers, out, error)) << error;
    EXPECT_NE(out.find("x=\"NaN\" y=\"inf\" width=\"5\" height=\"5\" as=\"geometry\""),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("id=\"lost\" vertex=\"1\" parent=\"1\""), std::string::npos) << out;
}

// A yEd label mixes text with elements: written back, a node keeps its text and layout as read,
// whether it moves or holds the node that moves.
TEST(WriteBack, GraphmlKeepsLabelsAndLayoutAsRead) {
    // Double spaces, a line break and elements between pieces of text are what a formatter would
    // alter.
    const std::string label = "<y:NodeLabel xml:space=\"preserve\">two  spaces\n"
                              "<y:LabelModel/>\n  <y:ModelParameter/></y:NodeLabel>";
    const std::string file =
        "<?xml version=\"1.0\"?>\n<graphml xmlns:y=\"y\">\n  <graph id=\"G\">\n"
        "    <node id=\"big\"><data><y:ShapeNode><y:Geometry x=\"0\" y=\"0\" width=\"200\" "
        "height=\"200\"/>" +
        label +
        "</y:ShapeNode></data></node>\n"
        "    <node id=\"small\"><data><y:ShapeNode><y:Geometry x=\"50\" y=\"50\" width=\"20\" "
        "height=\"20\"/>" +
        label + "</y:ShapeNode></data></node>\n  </graph>\n</graphml>\n";
    const ImportResult read = ReadGraphml(file);
    ASSERT_EQ(read.Error, "");
    std::string out, error;
    // Shape 0 is big and shape 1 is small, so small moves into big. Both labels are therefore at
    // stake, the holder's and the moved node's.
    ASSERT_TRUE(WriteBack(file, read.Read, {{-1, 0}}, out, error)) << error;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // output begins with the same lines, indentation included.
    EXPECT_EQ(
        out.rfind("<?xml version=\"1.0\"?>\n<graphml xmlns:y=\"y\">\n  <graph id=\"G\">\n", 0), 0u)
        << out;
    EXPECT_EQ(out.back(), '\n');
    const std::size_t first = out.find(label);
    ASSERT_NE(first, std::string::npos) << out;
    // Starts one past the first match, so that the second label has to be found as well.
    EXPECT_NE(out.find(label, first + 1), std::string::npos) << out;
    EXPECT_EQ(WriteBackFault(file, out, "a.graphml"), "");
    EXPECT_EQ(ReadGraphml(out).Read.Pages[0].Shapes[1].Parent, 0);
}

// The comparison of a file with its write-back finds each way of changing more than docking.
TEST(WriteBackFault, FindsWhatDockingDoesNotChange) {
    const std::string original = DrawioFile(
        Vertex("frame", "1", "x=\"10\" y=\"10\" width=\"100\" height=\"100\"",
               "style=\"container=1;\"") +
        Vertex("a", "frame", "x=\"1.5\" y=\"2\" width=\"5\" height=\"5\"", "style=\"rounded=1;\""));
    // Replaces the first occurrence in the original. If the text sought is not there, replace
    // throws, so a case that no longer fits the fixture cannot pass unnoticed as an unchanged
    // file.
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string written = original;
        written.replace(written.find(from), from.size(), to);
        return written;
    };
    struct Case {
        const char* Name;
        std::string Written;
        const char* Fault;  // empty: none
    };
    // What counts as a fault depends on the parent. A cell that moved may have a new x and y, as
    // 10 + 1.5 = 11.5 and 10 + 2 = 12 here, but must keep its style and width. One that kept its
    // parent may not differ even in the last digit of a number.
    const Case cases[] = {
        {"same", original, ""},
        {"moved with new x and y",
         with("parent=\"frame\" style=\"rounded=1;\"><mxGeometry x=\"1.5\" y=\"2\"",
              "parent=\"1\" style=\"rounded=1;\"><mxGeometry x=\"11.5\" y=\"12\""),
         ""},
        {"kept parent, noise in x", with("x=\"1.5\"", "x=\"1.5000000000000002\""),
         "kept its parent but was changed"},
        {"moved, style changed",
         with("parent=\"frame\" style=\"rounded=1;\"", "parent=\"1\" style=\"\""),
         "changed its attribute style"},
        {"moved, width lost",
         with("parent=\"frame\" style=\"rounded=1;\"><mxGeometry x=\"1.5\" y=\"2\" width=\"5\"",
              "parent=\"1\" style=\"rounded=1;\"><mxGeometry x=\"1.5\" y=\"2\""),
         "lost its attribute width"},
        {"cell lost",
         with(Vertex("a", "frame", "x=\"1.5\" y=\"2\" width=\"5\" height=\"5\"",
                     "style=\"rounded=1;\""),
              ""),
         "'a' is lost"},
    };
    for (const Case& c : cases) {
        const std::string fault = WriteBackFault(original, c.Written, "a.drawio");
        // A string_view compares the characters, where comparing the pointer itself would say
        // nothing about empty text.
        if (std::string_view(c.Fault).empty())
            EXPECT_EQ(fault, "") << c.Name;
        else
            EXPECT_NE(fault.find(c.Fault), std::string::npos) << c.Name << ": " << fault;
    }
}

}  // namespace
}  // namespace veldock::import
