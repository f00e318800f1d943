// The feature tree model over the built-in description and over small fixtures.
#include "setup/core/UIFeatures.h"
#include "setup/core/DebugTrace.h"
#include "setup/core/SetupChipDef.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The template folder the shipped description names panels.xml in.
struct ShippedTemplates {
    // Points the model at the templates in the source tree. The third argument 1 overwrites any
    // value an earlier fixture set.
    ShippedTemplates() { setenv("ConfigTemplatePath", Q3V_SOURCE_DIR "/src/setup/templates", 1); }
};

// A pre-order walk: each node is visited, then its children through a copied handle, then ToNext
// moves the same handle to the next sibling until none is left. It starts at the root, so the
// root's siblings are walked too.
void ForEachNode(UIFeatures& model, const std::function<void(TreeHandle)>& visit) {
    std::function<void(TreeHandle)> walk = [&](TreeHandle node) {
        do {
            visit(node);
            TreeHandle child = node;
            if (model.ToChild(child)) {
                walk(child);
            }
        } while (model.ToNext(node));
    };
    TreeHandle root = nullptr;
    if (model.GetRoot(root)) {
        walk(root);
    }
}

// Gives the first node in walk order whose name equals text, or nullptr. Later nodes with the same
// name do not replace it.
TreeHandle FindByText(UIFeatures& model, const std::string& text) {
    TreeHandle found = nullptr;
    ForEachNode(model, [&](TreeHandle node) {
        if (found == nullptr && model.GetDisplayText(node, kUIName) == text) {
            found = node;
        }
    });
    return found;
}

// Replaces each character by the one at the same position in kTemplateSubstitutionAlphabet, so the
// model's unscrambling gives the plain text back. Every character of plain must occur in
// kTemplatePlainAlphabet.
std::string ScrambleTemplateText(const std::string& plain) {
    std::string text = plain;
    for (char& c : text) {
        const char* at = std::strchr(kTemplatePlainAlphabet, c);
        c = kTemplateSubstitutionAlphabet[at - kTemplatePlainAlphabet];
    }
    return text;
}

// A fixture folder holding template files; the model looks there through ConfigTemplatePath.
class UIFixture : public ::testing::Test {
protected:
    // Each test gets its own folder, named by process id and test name, so concurrent runs and
    // earlier tests leave nothing in it. ConfigTemplatePath is set to it before any model is
    // built.
    void SetUp() override {
        m_Folder = std::filesystem::temp_directory_path() /
                   ("uifeatures-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder);
        setenv("ConfigTemplatePath", m_Folder.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }
    void WriteFile(const std::string& name, const std::string& text) {
        std::ofstream(m_Folder / name) << text;
    }
    // Wraps the items in a root element of VERSION 1.
    static std::string Description(const std::string& items) {
        return "<UIFEATURES VERSION=\"1\">" + items + "</UIFEATURES>";
    }
    // A template item on t.xml in the fixture folder. FILEVER defaults to 2+, which accepts file
    // versions 2 and above.
    static std::string TemplateItem(const std::string& inner, const std::string& fileVer = "2+") {
        return "<UIITEM TYPE=\"template\" NAME=\"T\" FILE=\"t.xml\" FILEVER=\"" + fileVer + "\">" +
               inner + "</UIITEM>";
    }
    SetupChipDef m_Chip;
    std::filesystem::path m_Folder;
};

} // namespace

// Loads the shipped description with its real templates. Any diagnostic from loading or from
// evaluating conditions fails the test.
TEST(UIFeaturesShipped, LoadsWithoutDiagnosticsAndEvaluatesEveryCondition) {
    ShippedTemplates folder;
    SetupChipDef chip;
    // The constructor without a description text loads the built-in one.
    UIFeatures model(chip);
    ASSERT_EQ(model.GetDiagnosticText(), "");
    TreeHandle root = nullptr;
    ASSERT_TRUE(model.GetRoot(root));
    EXPECT_EQ(model.GetDisplayText(root, kUIName), "Platform");
    // Counts the root and its siblings: the description has four top-level nodes.
    int roots = 1;
    while (model.ToNext(root)) {
        ++roots;
    }
    EXPECT_EQ(roots, 4);
    TreeHandle usb = FindByText(model, "USB I/F Settings");
    TreeHandle tft = FindByText(model, "LCD (TFT/ND-TFD)");
    TreeHandle panels = FindByText(model, "Panel Templates");
    ASSERT_TRUE(usb && tft && panels);
    TreeHandle serial = nullptr;
    ForEachNode(model, [&](TreeHandle node) {
        const char* feature = model.GetChipDefFeature(node);
        if (feature != nullptr && std::strcmp(feature, "mgesertype") == 0) {
            serial = node;
        }
    });
    ASSERT_NE(serial, nullptr);
    // Covers all 16 combinations of adapter, panel port and interface type.
    for (uint32_t adapter = 0; adapter < 2; ++adapter) {
        for (uint32_t port = 0; port < 2; ++port) {
            for (uint32_t ifType = 0; ifType < 4; ++ifType) {
                SCOPED_TRACE(testing::Message() << adapter << " " << port << " " << ifType);
                ASSERT_TRUE(chip.SetFeatureRawValue("adapter", adapter));
                ASSERT_TRUE(chip.SetFeatureRawValue("panelport", port));
                ASSERT_TRUE(chip.SetFeatureRawValue("mgeiftype", ifType));
                // Asking IsHidden of every node evaluates each node's condition for these values,
                // so any condition that fails to evaluate shows in the diagnostics checked below.
                ForEachNode(model, [&](TreeHandle node) { model.IsHidden(node); });
                model.FindMatchingTemplate(panels);
                EXPECT_EQ(model.GetDiagnosticText(), "");
                EXPECT_EQ(model.IsHidden(usb), adapter == 0);
                // The serial-type item shows only with a nonzero adapter and interface type 2.
                EXPECT_EQ(model.IsHidden(serial), adapter == 0 || ifType != 2);
                EXPECT_EQ(model.IsHidden(tft), port == 0);
            }
        }
    }
}

TEST(UIFeaturesShipped, EveryOfferedTemplateAppliesAndThenMatches) {
    ShippedTemplates folder;
    SetupChipDef chip;
    UIFeatures model(chip);
    TreeHandle panels = FindByText(model, "Panel Templates");
    ASSERT_NE(panels, nullptr);
    ASSERT_TRUE(model.HasTemplateFile(panels));
    ASSERT_TRUE(model.IsTemplateVersionOk(panels));
    // With the chip's defaults, the 480x272 template already matches.
    EXPECT_EQ(model.GetTemplateName(panels, model.FindMatchingTemplate(panels)),
              "4.3\" TFT 480x272 (RGB, 24-bit)");
    int offered = 0;
    // GetTemplate with a null output only tells whether template n is offered. Each offered
    // template, once applied, must then be the one found matching.
    for (int n = 0; model.GetTemplate(panels, n, nullptr); ++n) {
        std::string error;
        EXPECT_TRUE(model.ApplyTemplate(panels, n, error)) << error;
        EXPECT_EQ(model.FindMatchingTemplate(panels), n);
        ++offered;
    }
    EXPECT_EQ(offered, 2); // the CPU-bus panel is not a RGB panel
    // Index 2 is past the two offered templates.
    EXPECT_EQ(model.GetTemplateName(panels, 2), "(no match)");
    EXPECT_EQ(model.GetDiagnosticText(), "");
}

TEST_F(UIFixture, AGroupOfSkippedChildrenKeepsItsPlaceAndTheNextItemIsItsSibling) {
    // Both children are skipped: hdp is limited to another PRODUCT, and nosuch is no feature of
    // the chip. The group stays without children, and vdp stays its sibling.
    UIFeatures model(m_Chip, Description("<UIITEM TYPE=\"group\" NAME=\"G\">"
                                         "<UIITEM TYPE=\"item\" FEATURE=\"hdp\" PRODUCT=\"47390\"/>"
                                         "<UIITEM TYPE=\"item\" FEATURE=\"nosuch\"/>"
                                         "</UIITEM><UIITEM TYPE=\"item\" FEATURE=\"vdp\"/>"));
    TreeHandle node = nullptr;
    ASSERT_TRUE(model.GetRoot(node));
    EXPECT_EQ(model.GetDisplayText(node, kUIName), "G");
    EXPECT_FALSE(model.HasChild(node));
    ASSERT_TRUE(model.ToNext(node));
    EXPECT_STREQ(model.GetChipDefFeature(node), "vdp");
    EXPECT_NE(model.GetDiagnosticText().find("UI ERROR: nosuch doesn't exist for "),
              std::string::npos);
}

TEST_F(UIFixture, AConditionThatFailsShowsTheItemAndReportsOnce) {
    UIFeatures model(m_Chip, Description("<UIITEM TYPE=\"item\" FEATURE=\"hdp\" "
                                         "HIDEWHEN=\"nosuchfeature==1\"/>"));
    TreeHandle node = nullptr;
    ASSERT_TRUE(model.GetRoot(node));
    // Asked twice, but the failed condition is reported only once.
    EXPECT_FALSE(model.IsHidden(node));
    EXPECT_FALSE(model.IsHidden(node));
    EXPECT_EQ(model.GetDiagnosticText(), "UI ERROR: nosuchfeature==1: Unknown feature or token.\n");
}

TEST_F(UIFixture, DefinesAreFoundByTheWholeKeyAndBrokenConditionsOfferNothing) {
    // A's key hdpw is not taken for the define hdp, since defines match by the whole key. B is
    // disqualified by its hdp of 320 pixels, so only A is offered, at index 0.
    WriteFile("t.xml", "<TEMPLATES VERSION=\"2\">"
                       "<TEMPLATE NAME=\"A\"><FEATURE KEYNAME=\"hdpw\" VALUE=\"1\"/>"
                       "<FEATURE KEYNAME=\"hdp\" VALUE=\"480 pixels\"/></TEMPLATE>"
                       "<TEMPLATE NAME=\"B\"><FEATURE KEYNAME=\"hdp\" VALUE=\"320 pixels\"/>"
                       "</TEMPLATE></TEMPLATES>");
    UIFeatures model(m_Chip, Description(TemplateItem(
                                 "<DISQUALIFY WHEN=\"hdp==&quot;320 pixels&quot;\" REASON=\"r\"/>"
                                 "<DEFINE KEYNAME=\"hdp\" FEATURE=\"hdp\"/>")));
    TreeHandle node = nullptr;
    ASSERT_TRUE(model.GetRoot(node));
    EXPECT_EQ(model.GetTemplateName(node, 0), "A");
    EXPECT_EQ(model.GetTemplateName(node, 1), "(no match)");
    EXPECT_EQ(model.FindMatchingTemplate(node), 0);

    // A define that names a feature the chip lacks is reported and only shows its key.
    UIFeatures unknown(m_Chip, Description(TemplateItem(
                                   "<DEFINE KEYNAME=\"hdp\" FEATURE=\"nosuch\" NAME=\"N\"/>")));
    ASSERT_TRUE(unknown.GetRoot(node));
    EXPECT_NE(unknown.GetDiagnosticText().find("UI ERROR: nosuch doesn't exist for "),
              std::string::npos);
    EXPECT_EQ(unknown.GetTemplateFeatureName(node, 0, 1, kUIName), "N");
    std::string error;
    // Applying still succeeds though the define's feature is unknown.
    EXPECT_TRUE(unknown.ApplyTemplate(node, 0, error));
    EXPECT_TRUE(unknown.MatchTemplate(node, 1)); // nothing of B is compared

    // The condition ( does not parse, so no template is offered at all and the parse error is
    // reported.
    UIFeatures broken(m_Chip, Description(TemplateItem("<DISQUALIFY WHEN=\"(\" REASON=\"r\"/>")));
    ASSERT_TRUE(broken.GetRoot(node));
    EXPECT_FALSE(broken.GetTemplate(node, 0, nullptr));
    EXPECT_NE(broken.GetDiagnosticText().find("UI ERROR: (: "), std::string::npos);
}

// A template value too wide for 32 bits is refused as any value a feature cannot take ("Could
// not set"), never set as the number it would wrap to, and never matches one.
TEST_F(UIFixture, TemplateValuesTooWideFor32BitsCannotBeSet) {
    // 4294967616 is 2^32 + 320, which would wrap to 320 in 32 bits.
    WriteFile("t.xml", "<TEMPLATES VERSION=\"2\"><TEMPLATE NAME=\"Wide\">"
                       "<FEATURE KEYNAME=\"hdp\" VALUE=\"4294967616\"/>"
                       "<FEATURE KEYNAME=\"seq\" VALUE=\"c100000012\"/>"
                       "</TEMPLATE></TEMPLATES>");
    UIFeatures model(m_Chip,
                     Description(TemplateItem("<DEFINE KEYNAME=\"hdp\" FEATURE=\"hdp\"/>"
                                              "<DEFINE KEYNAME=\"seq\" FEATURE=\"lcdseq\"/>")));
    TreeHandle node = nullptr;
    ASSERT_TRUE(model.GetRoot(node));
    // The chip starts from values unlike either template value, so the error's remains text shows
    // that nothing was set.
    ASSERT_TRUE(m_Chip.SetFeatureValue("hdp", 480));
    ASSERT_TRUE(m_Chip.SetFeatureText("lcdseq", "c12"));
    EXPECT_FALSE(model.MatchTemplate(node, 0));
    std::string error;
    // Both failures are gathered in one error text, and neither feature changes.
    EXPECT_FALSE(model.ApplyTemplate(node, 0, error));
    EXPECT_NE(error.find("Could not set "), std::string::npos) << error;
    EXPECT_NE(error.find(" to '4294967616' (it remains '480"), std::string::npos) << error;
    EXPECT_NE(error.find(" to 'c100000012' (it remains 'c12')"), std::string::npos) << error;
    EXPECT_EQ(m_Chip.GetFeatureValue("hdp"), 480u);
    EXPECT_EQ(OrEmpty(m_Chip.GetFeatureText("lcdseq", true)), "c12");
}

// The template tests and matching are traced line by line: each offered
// or disqualified template with its reason, the first difference of a template that does not
// match (a long value only as "..."), and the match.
TEST_F(UIFixture, TemplateTestsAndMatchingAreTracedWhileDebugging) {
    // longest is 512 characters and appears in full in the trace; tooLong, one character more,
    // appears only as ...
    const std::string longest(512, '1');
    const std::string tooLong(513, '2');
    WriteFile("t.xml", "<TEMPLATES VERSION=\"2\">"
                       "<TEMPLATE NAME=\"Small\"><FEATURE KEYNAME=\"if\" VALUE=\"CPU\"/>"
                       "<FEATURE KEYNAME=\"hdp\" VALUE=\"320 pixels\"/></TEMPLATE>"
                       "<TEMPLATE NAME=\"Longest\"><FEATURE KEYNAME=\"hdp\" VALUE=\"" +
                           longest +
                           "\"/></TEMPLATE>"
                           "<TEMPLATE NAME=\"Too long\"><FEATURE KEYNAME=\"hdp\" VALUE=\"" +
                           tooLong +
                           "\"/></TEMPLATE>"
                           "<TEMPLATE NAME=\"Current\"><FEATURE KEYNAME=\"hdp\" "
                           "VALUE=\"480 pixels\"/></TEMPLATE></TEMPLATES>");
    // hdp is 480, so only Current matches. With Small disqualified, Current is offered at index 2.
    ASSERT_TRUE(m_Chip.SetFeatureValue("hdp", 480));
    UIFeatures model(
        m_Chip, Description(TemplateItem("<DISQUALIFY WHEN=\"if==&quot;CPU&quot;\" REASON=\"r\"/>"
                                         "<DEFINE KEYNAME=\"hdp\" FEATURE=\"hdp\"/>")));
    TreeHandle node = nullptr;
    ASSERT_TRUE(model.GetRoot(node));
    std::string traces;
    // Collects every trace line into traces while this test runs.
    SetDebugTraceSink([&traces](const std::string& text) { traces += text; });
    const std::string tested = "-----------------------------------------------------------------\n"
                               "--------:Small  [Reason:if==\"CPU\"]\n"
                               "INCLUDED:Longest  [Reason:passed]\n";
    const std::string testedToTooLong = tested + "INCLUDED:Too long  [Reason:passed]\n";
    const std::string testedToCurrent = testedToTooLong + "INCLUDED:Current  [Reason:passed]\n";
    EXPECT_EQ(model.FindMatchingTemplate(node), 2);
    // The expected trace is a separator, then, before each template is compared, the offer tests
    // run twice. Each run lists the templates up to the one being compared.
    EXPECT_EQ(traces, "----------------------------------\n" + tested + tested +
                          "NOT!MATCHED Longest                                  :: hdp(480 pixels) "
                          "!= " +
                          longest + "\n" + testedToTooLong + testedToTooLong +
                          "NOT!MATCHED Too long                                 :: hdp(480 pixels) "
                          "!= ...\n" +
                          testedToCurrent + testedToCurrent + "!!MATCHED!! Current\n");
    // Resets the sink so no later trace writes into the local traces after it is gone.
    SetDebugTraceSink({});
}

TEST_F(UIFixture, TemplateFileVersionsAgainstFileVer) {
    struct Case {
        const char* FileVer;
        uint32_t Version;
        bool Accepted;
    };
    // The cases fix the FILEVER forms: 2+ is 2 or more, 2-4 is 2 to 4 inclusive, and 1, 3 is a
    // list. 4-2 accepts 4 but not 2, and x accepts nothing, not even 0.
    for (const Case& c :
         {Case{"2+", 1, false}, Case{"2+", 2, true}, Case{"2+", 3, true}, Case{"2-4", 1, false},
          Case{"2-4", 2, true}, Case{"2-4", 4, true}, Case{"2-4", 5, false}, Case{"1, 3", 1, true},
          Case{"1, 3", 2, false}, Case{"1, 3", 3, true}, Case{"4-2", 4, true},
          Case{"4-2", 2, false}, Case{"x", 0, false}}) {
        EXPECT_EQ(IsTemplateVersionAccepted(c.FileVer, c.Version), c.Accepted)
            << c.FileVer << " " << c.Version;
    }
    // A file of version 1 under FILEVER 2+ is not accepted, so none of its templates is offered.
    WriteFile("t.xml", "<TEMPLATES VERSION=\"1\"><TEMPLATE NAME=\"A\">"
                       "<FEATURE KEYNAME=\"x\" VALUE=\"1\"/></TEMPLATE></TEMPLATES>");
    UIFeatures model(m_Chip, Description(TemplateItem("")));
    TreeHandle node = nullptr;
    ASSERT_TRUE(model.GetRoot(node));
    EXPECT_FALSE(model.IsTemplateVersionOk(node));
    EXPECT_FALSE(model.GetTemplate(node, 0, nullptr));
}

TEST_F(UIFixture, AMissingTemplateFileMarksTheItem) {
    UIFeatures model(m_Chip, Description(TemplateItem("")));
    TreeHandle node = nullptr;
    ASSERT_TRUE(model.GetRoot(node));
    EXPECT_FALSE(model.HasTemplateFile(node));
    // With no file, the matching index names no template.
    EXPECT_EQ(model.GetTemplateName(node, model.FindMatchingTemplate(node)), "(no match)");
}

// A template file name that stands for a named pipe (with no writer), a folder or a file past
// the bound marks the item as without its file, at once and with a diagnostic.
TEST_F(UIFixture, ATemplateFileThatIsNoRegularFileIsRefusedAtOnce) {
    const std::string path = (m_Folder / "t.xml").string();
    // Each entry turns t.xml into another kind of path that is not a regular file, and the entry's
    // name says which.
    const std::vector<std::pair<const char*, std::function<bool()>>> kinds = {
        {"a named pipe", [&] { return ::mkfifo(path.c_str(), 0600) == 0; }},
        {"a folder", [&] { return std::filesystem::create_directory(path); }},
        {"a file past the bound",
         [&] {
             std::ofstream(path).close();
             // 16u << 20 is 16 MiB, and the extra byte puts the file just past the bound.
             std::filesystem::resize_file(path, (16u << 20) + 1);
             return true;
         }},
    };
    for (const auto& [kind, make] : kinds) {
        // Removes whatever the previous kind left at the path, file or folder.
        std::filesystem::remove_all(path);
        ASSERT_TRUE(make()) << kind;
        // Built on another thread, so a model that blocks opening the pipe ends in a failure after
        // 10 seconds instead of hanging the run.
        auto loading = std::async(std::launch::async, [this] {
            UIFeatures model(m_Chip, Description(TemplateItem("")));
            TreeHandle node = nullptr;
            return std::make_pair(model.GetRoot(node) && !model.HasTemplateFile(node),
                                  model.GetDiagnosticText());
        });
        if (loading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // A writer that comes and goes lets the waiting model go on to the pipe's end.
            const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                ::close(writer);
            }
            // Waits for the model to finish before the path is reused for the next kind.
            loading.wait();
            ADD_FAILURE() << kind << ": the model waited for the file";
            continue;
        }
        const auto [missing, diagnostics] = loading.get();
        EXPECT_TRUE(missing) << kind;
        EXPECT_EQ(diagnostics, "UI ERROR: t.xml is not a template file that can be read.\n")
            << kind;
    }
}

TEST_F(UIFixture, ScrambledValuesAreReadAndPublicTemplatesKeepTheirTexts) {
    // ENCRYPT=Y marks scrambled texts. The PUBLIC template keeps its plain texts, while the other
    // template's name, key name and value are scrambled with the helper above.
    WriteFile("t.xml", "<TEMPLATES VERSION=\"2\" ENCRYPT=\"Y\">"
                       "<TEMPLATE PUBLIC=\"Y\" NAME=\"Open (1)\">"
                       "<FEATURE KEYNAME=\"hdp\" VALUE=\"480 pixels\"/></TEMPLATE>"
                       "<TEMPLATE NAME=\"" +
                           ScrambleTemplateText("Hidden_2:") + "\"><FEATURE KEYNAME=\"" +
                           ScrambleTemplateText("hdp") + "\" VALUE=\"" +
                           ScrambleTemplateText("320 pixels") + "\"/></TEMPLATE></TEMPLATES>");
    UIFeatures model(m_Chip,
                     Description(TemplateItem("<DEFINE KEYNAME=\"hdp\" FEATURE=\"hdp\"/>")));
    TreeHandle node = nullptr;
    ASSERT_TRUE(model.GetRoot(node));
    EXPECT_EQ(model.GetTemplateName(node, 0), "Open (1)");
    EXPECT_EQ(model.GetTemplateName(node, 1), "Hidden_2:");
    EXPECT_EQ(model.GetTemplateFeatureValue(node, 1, 0), "320 pixels");
    std::string text = "~";
    UnscrambleTemplateText(text);
    EXPECT_EQ(text, " ");
}

TEST_F(UIFixture, TemplateFilesTakeOnlyTemplatesWithinTheirCapacities) {
    // Holds elements a template file does not allow: a FEATURE before any TEMPLATE and a UIITEM.
    // Both are reported.
    std::string file = "<TEMPLATES VERSION=\"2\"><FEATURE KEYNAME=\"early\" VALUE=\"1\"/>"
                       "<UIITEM TYPE=\"item\" FEATURE=\"vdp\" FILE=\"t.xml\" FILEVER=\"2\"/>"
                       "<TEMPLATE NAME=\"Empty\"/>";
    // Five templates past the cap follow Empty. The second numbered one, T1, gets three features
    // past the feature cap.
    for (uint32_t i = 0; i < kUIMaxTemplates + 5; ++i) {
        file += "<TEMPLATE NAME=\"T" + std::to_string(i) + "\">";
        for (uint32_t f = 0; f < (i == 1 ? kUIMaxTemplateFeatures + 3 : 1); ++f) {
            file += "<FEATURE KEYNAME=\"k" + std::to_string(f) + "\" VALUE=\"v\"/>";
        }
        file += "</TEMPLATE>";
    }
    WriteFile("t.xml", file + "</TEMPLATES>");
    UIFeatures model(m_Chip, Description(TemplateItem("")));
    TreeHandle node = nullptr;
    ASSERT_TRUE(model.GetRoot(node));
    // The UIITEM inside the template file adds no node to the tree.
    EXPECT_FALSE(model.HasNext(node));
    EXPECT_FALSE(model.HasChild(node));
    const UIFeature& item = model.Record(node);
    // Only the first kUIMaxTemplates templates are kept: Empty, then T0 onwards.
    ASSERT_EQ(item.Templates.size(), kUIMaxTemplates);
    EXPECT_TRUE(item.Templates[0].Features.empty()); // the FEATURE before any TEMPLATE
    EXPECT_FALSE(model.MatchTemplate(node, 0));      // a template without FEATUREs
    // Index 2 is T1, cut down to the feature cap.
    EXPECT_EQ(item.Templates[2].Features.size(), kUIMaxTemplateFeatures);
    const std::string& text = model.GetDiagnosticText();
    EXPECT_NE(text.find("element UIITEM is not allowed"), std::string::npos);
    EXPECT_NE(text.find("more than 100 templates"), std::string::npos);
    EXPECT_NE(text.find("more than 50 features"), std::string::npos);
}

TEST_F(UIFixture, DescriptionCapacities) {
    std::string nested;
    // Nests two group levels past the depth cap, and the deeper ones are dropped.
    for (uint32_t i = 0; i < kUIMaxDepth + 2; ++i) {
        nested += "<UIITEM TYPE=\"group\" NAME=\"L" + std::to_string(i) + "\">";
    }
    for (uint32_t i = 0; i < kUIMaxDepth + 2; ++i) {
        nested += "</UIITEM>";
    }
    std::string files;
    // One template item more than the file cap, then one more holding the defines, then an item of
    // an unknown TYPE.
    for (uint32_t i = 0; i < kUIMaxTemplateFiles + 1; ++i) {
        files += TemplateItem("");
    }
    std::string defines;
    for (uint32_t i = 0; i < kUIMaxDefines + 1; ++i) {
        // Each pair adds one DEFINE and one DISQUALIFY, so both lists end one past their caps.
        defines += "<DEFINE KEYNAME=\"k\" NAME=\"n\"/><DISQUALIFY WHEN=\"0\" REASON=\"r\"/>";
    }
    UIFeatures model(
        m_Chip, Description(nested + files + TemplateItem(defines) + "<UIITEM TYPE=\"other\"/>"));
    TreeHandle node = nullptr;
    ASSERT_TRUE(model.GetRoot(node));
    int depth = 1;
    // Follows the first child down until there is none, counting the levels.
    for (TreeHandle child = node; model.ToChild(child);) {
        ++depth;
    }
    EXPECT_EQ(depth, static_cast<int>(kUIMaxDepth));
    uint32_t missing = 0;
    TreeHandle last = node;
    // The siblings after the root are the template items, the last of them holding the defines,
    // since last ends on it. The item of TYPE other is not among them.
    while (model.ToNext(node)) {
        missing += model.HasTemplateFile(node) ? 0 : 1;
        last = node;
    }
    EXPECT_EQ(missing, kUIMaxTemplateFiles + 2); // no file exists; the seventh is not even tried
    EXPECT_EQ(model.Record(last).Defines.size(), kUIMaxDefines);
    EXPECT_EQ(model.Record(last).Disqualify.size(), kUIMaxDisqualify);
    const std::string& text = model.GetDiagnosticText();
    for (const char* part :
         {"deeper than 8 levels", "more than 6 template files", "more than 50 DEFINEs",
          "more than 50 DISQUALIFYs", "TYPE \"other\""}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
}
