// Reading the UI description and the template files it names into the feature tree.
#include "chipdef/ChipDefBase.h"
#include "setup/core/UIFeatures.h"

#include "platform/RegularFile.h"

#include <expat.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Bytes given to the XML parser per call; 16u << 20 below is 16 MiB, the largest template file
// read.
constexpr size_t kReadChunk = 1024;
constexpr std::uint64_t kMaxTemplateFileSize = 16u << 20;

// Expat passes attributes as a null-terminated array of name and value pairs; the first pair with
// the name wins, and null means the attribute is absent.
const char* Attribute(const char** atts, const char* name) {
    for (size_t i = 0; atts[i] != nullptr; i += 2) {
        if (std::strcmp(atts[i], name) == 0) {
            return atts[i + 1];
        }
    }
    return nullptr;
}

std::string Text(const char* value) {
    return value != nullptr ? std::string(value) : std::string();
}

// The expat callbacks forward to the UIFeatures object that MakeParser registers as user data.
void XMLCALL StartHandler(void* user, const XML_Char* name, const XML_Char** atts) {
    static_cast<UIFeatures*>(user)->OnStartElement(name, atts);
}

void XMLCALL EndHandler(void* user, const XML_Char* name) {
    static_cast<UIFeatures*>(user)->OnEndElement(name);
}

struct ParserDeleter {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
using ParserPtr = std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserDeleter>;

// Null when expat cannot create a parser; each ParseText call gets a fresh one with both element
// handlers set.
ParserPtr MakeParser(UIFeatures* model) {
    ParserPtr parser(XML_ParserCreate(nullptr));
    if (parser) {
        XML_SetUserData(parser.get(), model);
        XML_SetElementHandler(parser.get(), StartHandler, EndHandler);
    }
    return parser;
}

// Reads leading digits and moves text past them onto the first non-digit; the value saturates, so
// "99999999999" gives 4294967295, and no digits gives 0 with text unmoved.
uint32_t ParseDecimal(const char*& text) {
    uint64_t value = 0;
    while (*text >= '0' && *text <= '9') {
        value = value * 10 + static_cast<uint64_t>(*text - '0');
        if (value > UINT32_MAX) {
            value = UINT32_MAX;
        }
        ++text;
    }
    return static_cast<uint32_t>(value);
}

} // namespace

// A missing FILEVER accepts any version; StartTemplates passes null for an empty one.
bool IsTemplateVersionAccepted(const char* fileVer, uint32_t version) {
    if (fileVer == nullptr) {
        return true;
    }
    const char* p = fileVer;
    const uint32_t first = ParseDecimal(p);
    // "N+" with nothing after the plus accepts N and above: "3+" accepts 3, 4 and so on.
    if (p != fileVer && *p == '+' && p[1] == '\0') {
        return version >= first;
    }
    if (p != fileVer && *p == '-') {
        const char* q = p + 1;
        const uint32_t last = ParseDecimal(q);
        // A range "A-B" counts only when both ends are non-zero, A is below B and nothing follows;
        // otherwise the list form below is used, so "5-3" accepts only 5.
        if (q != p + 1 && *q == '\0' && first != 0 && last != 0 && first < last) {
            return version >= first && version <= last;
        }
    }
    // The list form splits on spaces and commas and compares each word's leading number: "2, 5x,7"
    // accepts 2, 5 and 7, and an empty string accepts nothing.
    p = fileVer;
    while (*p != '\0') {
        if (*p == ' ' || *p == ',') {
            ++p;
            continue;
        }
        const char* start = p;
        const uint32_t number = ParseDecimal(p);
        if (p != start && number == version) {
            return true;
        }
        while (*p != '\0' && *p != ' ' && *p != ',') {
            ++p; // the rest of the word is not part of its number
        }
    }
    return false;
}

// Feeds the text to a new parser in pieces of at most kReadChunk bytes, so the int cast cannot
// overflow, then makes one final empty call so expat can report an unclosed document. The first
// error stops parsing and becomes a diagnostic with its line; elements handled before it stay in
// the tree.
bool UIFeatures::ParseText(const char* text, size_t length) {
    ParserPtr parser = MakeParser(this);
    if (!parser) {
        return false;
    }
    bool ok = true;
    size_t done = 0;
    while (ok && done < length) {
        const size_t chunk = std::min(kReadChunk, length - done);
        ok = XML_Parse(parser.get(), text + done, static_cast<int>(chunk), 0) != XML_STATUS_ERROR;
        done += chunk;
    }
    if (ok) {
        ok = XML_Parse(parser.get(), "", 0, 1) != XML_STATUS_ERROR;
    }
    if (!ok) {
        AddDiagnostic("UI ERROR: XML error at line %lu: %s\n",
                      static_cast<unsigned long>(XML_GetCurrentLineNumber(parser.get())),
                      XML_ErrorString(XML_GetErrorCode(parser.get())));
    }
    return ok;
}

void UIFeatures::LoadDefinition(std::string_view description) {
    m_InTemplateFile = false;
    ParseText(description.data(), description.size());
    // Both counters are back at zero only when every UIITEM opened was also closed.
    if (m_CurrentDepth != 0 || m_IgnoreDepth != 0) {
        AddDiagnostic("UI ERROR: the UI description ends inside an item.\n");
    }
    // Template files are read only after the whole description, so each queued node already
    // exists; they are taken from the back, the last queued first. Template mode never queues
    // another file, so the loop ends.
    while (!m_TemplatesToLoad.empty()) {
        TreeHandle item = m_TemplatesToLoad.back();
        m_TemplatesToLoad.pop_back();
        LoadTemplateFile(item);
    }
}

void UIFeatures::LoadTemplateFile(TreeHandle item) {
    UIFeature& record = Data(item);
    // Only a regular file of a sane size is read, without waiting: a name may point at a device
    // or a pipe. The file is looked for in the current folder first.
    std::vector<uint8_t> bytes;
    FileRefusal refusal;
    bool read = ReadRegularFile(record.TemplateFile, kMaxTemplateFileSize, 0, bytes, refusal);
    // The ConfigTemplatePath folder is tried only after a plain failure; a refusal of any other
    // kind is not retried.
    if (!read && refusal.What == FileRefusal::Kind::Failed) {
        if (const char* folder = std::getenv("ConfigTemplatePath"); folder != nullptr) {
            std::string path = folder;
            if (!path.empty() && path.back() != '/') {
                path += '/';
            }
            path += record.TemplateFile;
            read = ReadRegularFile(path, kMaxTemplateFileSize, 0, bytes, refusal);
        }
    }
    if (!read) {
        // A plain failure is silent unless it came from running out of memory; either way the item
        // is marked as having no template file.
        if (refusal.What != FileRefusal::Kind::Failed || refusal.Error == ENOMEM) {
            AddDiagnostic("UI ERROR: %s is not a template file that can be read.\n",
                          record.TemplateFile.c_str());
        }
        record.HasTemplateFile = 0;
        return;
    }
    // Template elements attach to m_CurrentNode, so it is set to this item; the scramble,
    // open-template and ignore state start fresh for each file.
    m_CurrentNode = item;
    m_InTemplateFile = true;
    m_Scrambled = false;
    m_InTemplate = false;
    m_IgnoreDepth = 0;
    ParseText(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    m_InTemplateFile = false;
    m_IgnoreDepth = 0;
}

// With m_AddMode 0 or no current node the record goes after the last top-level node, or becomes
// the root of an empty tree; mode 1 makes it the current node's child and mode 2 its next sibling.
// The new node becomes current.
void UIFeatures::PlaceNode(UIFeature* record) {
    TreeHandle node = m_CurrentNode;
    if (m_AddMode == 0 || node == nullptr) {
        if (!GetRoot(node)) {
            node = CreateRoot();
        } else {
            while (ToNext(node)) {
            }
            AddNext(node);
        }
    } else if (m_AddMode == 1) {
        AddChild(node);
    } else {
        AddNext(node);
    }
    SetData(node, record);
    m_CurrentNode = node;
}

void UIFeatures::StartItem(const char** atts) {
    // m_CurrentDepth counts every open UIITEM, kept or not; inside an ignored item only the ignore
    // depth grows, so its whole subtree is skipped and OnEndElement unwinds it.
    ++m_CurrentDepth;
    if (m_IgnoreDepth > 0) {
        ++m_IgnoreDepth;
        return;
    }
    const char* type = Attribute(atts, "TYPE");
    const char* feature = Attribute(atts, "FEATURE");
    const char* product = Attribute(atts, "PRODUCT");
    uint32_t kind = UIT_GROUP;
    // A missing or unknown TYPE ignores the item with its subtree, so the UIT_GROUP default is
    // never kept.
    if (type != nullptr && std::strcmp(type, "group") == 0) {
        kind = UIT_GROUP;
    } else if (type != nullptr && std::strcmp(type, "item") == 0) {
        kind = UIT_ITEM;
    } else if (type != nullptr && std::strcmp(type, "template") == 0) {
        kind = UIT_TEMPLATE;
    } else {
        AddDiagnostic("UI ERROR: UIITEM with TYPE \"%s\" is ignored.\n", type ? type : "");
        ++m_IgnoreDepth;
        return;
    }
    // m_TypeStack holds one kind per kept open item, so its size is the kept nesting depth.
    if (m_TypeStack.size() >= kUIMaxDepth) {
        AddDiagnostic("UI ERROR: items nested deeper than %u levels are ignored.\n", kUIMaxDepth);
        ++m_IgnoreDepth;
        return;
    }
    // An item for another product is skipped without a diagnostic, unlike an unknown feature
    // below.
    if (product != nullptr && !m_ChipDef->IsInSelectedProduct(product)) {
        ++m_IgnoreDepth;
        return;
    }
    if (feature != nullptr && !m_ChipDef->IsFeatureInProduct(feature)) {
        AddDiagnostic("UI ERROR: %s doesn't exist for %s.\n", feature,
                      m_ChipDef->GetProductText(nullptr, 0x181));
        ++m_IgnoreDepth;
        return;
    }
    auto* record = new UIFeature;
    record->Type = kind;
    record->ChipDefFeature = Text(feature);
    record->HideWhen = Text(Attribute(atts, "HIDEWHEN"));
    record->Name = Text(Attribute(atts, "NAME"));
    const char* access = Attribute(atts, "ACCESS");
    record->ReadOnly = access != nullptr && std::strcmp(access, "ro") == 0 ? 1 : 0;
    record->Reserved = Text(Attribute(atts, "RESERVED"));
    record->Product = Text(product);
    record->Override = Text(Attribute(atts, "OVERRIDE"));
    record->OverridePos = Text(Attribute(atts, "OVERRIDEPOS"));
    record->OverrideNeg = Text(Attribute(atts, "OVERRIDENEG"));
    record->TemplateFile = Text(Attribute(atts, "FILE"));
    record->FileVer = Text(Attribute(atts, "FILEVER"));
    record->InTemplate = Attribute(atts, "INTEMPLATE") != nullptr ? 1 : 0;
    PlaceNode(record);
    m_TypeStack.push_back(kind);
    // After a group the next item goes inside it; after an item or template it follows as a
    // sibling.
    m_AddMode = kind == UIT_GROUP ? 1 : 2;
    if (!record->TemplateFile.empty()) {
        // Up to kUIMaxTemplateFiles items are queued for LoadDefinition; one beyond that keeps its
        // FILE text but is marked as having none.
        if (m_NumTemplateFiles >= kUIMaxTemplateFiles) {
            AddDiagnostic("UI ERROR: more than %u template files; %s is not loaded.\n",
                          kUIMaxTemplateFiles, record->TemplateFile.c_str());
            record->HasTemplateFile = 0;
        } else {
            ++m_NumTemplateFiles;
            m_TemplatesToLoad.push_back(m_CurrentNode);
        }
    }
    uint32_t regIndex = 0;
    // This check only adds a diagnostic; the item stays in the tree.
    if (feature != nullptr && m_ChipDef->IsFeatureOutsideRegList(feature, &regIndex)) {
        AddDiagnostic("UI ERROR: %s requires REG[%0*X] to be in HCL list.\n", feature,
                      static_cast<int>(m_ChipDef->GetDefaultIndexWidth()), regIndex);
    }
}

void UIFeatures::StartTemplates(const char** atts) {
    const char* encrypt = Attribute(atts, "ENCRYPT");
    m_Scrambled = encrypt != nullptr && std::strcmp(encrypt, "Y") == 0;
    const char* versionText = Attribute(atts, "VERSION");
    const char* p = versionText != nullptr ? versionText : "";
    const uint32_t version = ParseDecimal(p);
    UIFeature& item = Data(m_CurrentNode);
    // A rejected version marks the item and raises the ignore depth, so each TEMPLATE and FEATURE
    // inside is skipped until the closing TEMPLATES lowers it again.
    if (!IsTemplateVersionAccepted(item.FileVer.empty() ? nullptr : item.FileVer.c_str(),
                                   version)) {
        item.TemplateVersionOk = 0;
        ++m_IgnoreDepth;
    }
}

void UIFeatures::StartTemplate(const char** atts) {
    UIFeature& item = Data(m_CurrentNode);
    // A TEMPLATE beyond the limit is ignored through the ignore depth, so its FEATUREs are dropped
    // too.
    if (item.Templates.size() >= kUIMaxTemplates) {
        AddDiagnostic("UI ERROR: %s: more than %u templates; the rest are ignored.\n",
                      item.TemplateFile.c_str(), kUIMaxTemplates);
        ++m_IgnoreDepth;
        return;
    }
    if (item.Templates.empty()) {
        // The whole limit is reserved with the first template, so later emplace_back calls do not
        // reallocate.
        item.Templates.reserve(kUIMaxTemplates);
    }
    UITemplate& entry = item.Templates.emplace_back();
    m_InTemplate = true;
    // Attributes are handled in order, so PUBLIC decides unscrambling only for those after it;
    // values of other attribute names are unscrambled but not stored.
    for (size_t i = 0; atts[i] != nullptr; i += 2) {
        if (std::strcmp(atts[i], "PUBLIC") == 0) {
            entry.Public = std::strcmp(atts[i + 1], "Y") == 0 ? 1 : 0;
            continue;
        }
        std::string value = atts[i + 1];
        if (entry.Public == 0 && m_Scrambled) {
            UnscrambleTemplateText(value);
        }
        if (std::strcmp(atts[i], "KEYNAME") == 0) {
            entry.KeyName = value;
        } else if (std::strcmp(atts[i], "NAME") == 0) {
            entry.Name = value;
        }
    }
}

void UIFeatures::StartTemplateFeature(const char** atts) {
    UIFeature& item = Data(m_CurrentNode);
    if (!m_InTemplate || item.Templates.empty()) {
        return; // a FEATURE outside a TEMPLATE belongs to nothing
    }
    UITemplate& entry = item.Templates.back();
    if (entry.Features.size() >= kUIMaxTemplateFeatures) {
        AddDiagnostic("UI ERROR: %s: template %s has more than %u features; the rest are "
                      "ignored.\n",
                      item.TemplateFile.c_str(), entry.Name.c_str(), kUIMaxTemplateFeatures);
        return;
    }
    if (entry.Features.empty()) {
        entry.Features.reserve(kUIMaxTemplateFeatures);
    }
    UITemplateFeature& feature = entry.Features.emplace_back();
    feature.KeyName = Text(Attribute(atts, "KEYNAME"));
    feature.Value = Text(Attribute(atts, "VALUE"));
    // Key and value are unscrambled under the same rule as template attributes.
    if (entry.Public == 0 && m_Scrambled) {
        UnscrambleTemplateText(feature.KeyName);
        UnscrambleTemplateText(feature.Value);
    }
}

void UIFeatures::OnStartElement(const char* name, const char** atts) {
    // In a template file only TEMPLATES, TEMPLATE and FEATURE are handled; any other element adds
    // a diagnostic, and the elements inside it are still read.
    if (m_InTemplateFile) {
        if (std::strcmp(name, "TEMPLATES") == 0) {
            if (m_IgnoreDepth == 0) {
                StartTemplates(atts);
            }
        } else if (std::strcmp(name, "TEMPLATE") == 0) {
            if (m_IgnoreDepth == 0) {
                StartTemplate(atts);
            } else {
                ++m_IgnoreDepth;
            }
        } else if (std::strcmp(name, "FEATURE") == 0) {
            if (m_IgnoreDepth == 0) {
                StartTemplateFeature(atts);
            }
        } else {
            AddDiagnostic("UI ERROR: %s: element %s is not allowed in a template file.\n",
                          Data(m_CurrentNode).TemplateFile.c_str(), name);
        }
        return;
    }
    if (std::strcmp(name, "UIITEM") == 0) {
        StartItem(atts);
        return;
    }
    const bool isDefine = std::strcmp(name, "DEFINE") == 0;
    const bool isDisqualify = std::strcmp(name, "DISQUALIFY") == 0;
    // Other elements, and DEFINE or DISQUALIFY inside an ignored item or before any item, are
    // skipped without a diagnostic.
    if ((!isDefine && !isDisqualify) || m_IgnoreDepth > 0 || m_CurrentNode == nullptr) {
        return;
    }
    UIFeature& item = Data(m_CurrentNode);
    // They attach to the most recently placed node, and only when that is a template item and some
    // item is still open.
    if (item.Type != UIT_TEMPLATE || m_TypeStack.empty()) {
        return;
    }
    if (isDefine) {
        if (item.Defines.size() >= kUIMaxDefines) {
            AddDiagnostic("UI ERROR: more than %u DEFINEs in an item; the rest are ignored.\n",
                          kUIMaxDefines);
            return;
        }
        UIDefine define{Text(Attribute(atts, "KEYNAME")), Text(Attribute(atts, "FEATURE")),
                        Text(Attribute(atts, "NAME"))};
        if (!define.Feature.empty() && !m_ChipDef->IsFeatureInProduct(define.Feature.c_str())) {
            // The template key is then only shown, never compared or set.
            AddDiagnostic("UI ERROR: %s doesn't exist for %s.\n", define.Feature.c_str(),
                          m_ChipDef->GetProductText(nullptr, 0x181));
            define.Feature.clear();
        }
        item.Defines.push_back(std::move(define));
    } else {
        if (item.Disqualify.size() >= kUIMaxDisqualify) {
            AddDiagnostic("UI ERROR: more than %u DISQUALIFYs in an item; the rest are ignored.\n",
                          kUIMaxDisqualify);
            return;
        }
        item.Disqualify.push_back({Text(Attribute(atts, "WHEN")), Text(Attribute(atts, "REASON"))});
    }
}

void UIFeatures::OnEndElement(const char* name) {
    if (m_InTemplateFile) {
        const bool isTemplate = std::strcmp(name, "TEMPLATE") == 0;
        // Outside ignoring, closing a TEMPLATE ends the target for its features; while ignoring,
        // each closing TEMPLATE or TEMPLATES lowers the ignore depth by one.
        if (isTemplate && m_IgnoreDepth == 0) {
            m_InTemplate = false;
        } else if ((isTemplate || std::strcmp(name, "TEMPLATES") == 0) && m_IgnoreDepth > 0) {
            --m_IgnoreDepth;
        }
        return;
    }
    if (std::strcmp(name, "UIITEM") != 0) {
        return;
    }
    --m_CurrentDepth;
    // Closing an ignored item undoes only its ignore step; m_TypeStack and the tree position never
    // changed for it.
    if (m_IgnoreDepth > 0) {
        --m_IgnoreDepth;
        return;
    }
    const uint32_t kind = m_TypeStack.back();
    m_TypeStack.pop_back();
    if (kind == UIT_GROUP) {
        if (m_AddMode == 2) {
            ToParent(m_CurrentNode); // back from the group's last child
        }
        m_AddMode = 2;
    } else {
        m_AddMode = 2;
    }
}
