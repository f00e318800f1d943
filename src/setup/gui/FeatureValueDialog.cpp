// The value dialogs' widgets.
#include "setup/gui/FeatureValueDialog.h"

#include "chipdef/ChipDefBase.h"
#include "setup/core/SetupServices.h"
#include "setup/core/UIFeatures.h"
#include "setup/gui/LineBreakFilter.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// Widgets are chosen by dialogId: number and address dialogs share a line edit, a number dialog
// adds a unit and radix buttons, an address dialog adds a memory map list, the text dialog has a
// single line edit, and any other id shows a list of choices. Each widget added to m_Editors is
// disabled while the override is on.
FeatureValueDialog::FeatureValueDialog(QWidget* parent, UIFeatures& model, TreeHandle node,
                                       int dialogId)
    : QDialog(parent), m_Value(model, node), m_DialogId(dialogId) {
    setObjectName(QString::number(dialogId));
    setWindowTitle(Q(m_Value.Title()));
    auto* layout = new QVBoxLayout(this);
    m_Currently = new QLabel(this);
    m_Currently->setObjectName("2506");
    layout->addWidget(m_Currently);
    m_Editors << m_Currently;
    if (dialogId == kDialogNumber || dialogId == kDialogAddress) {
        auto* row = new QHBoxLayout;
        m_NumberEdit = new QLineEdit(Q(m_Value.EditText()), this);
        m_NumberEdit->setObjectName("2503");
        row->addWidget(m_NumberEdit, 1);
        m_Editors << m_NumberEdit;
        // The range is checked when editing ends, not on each keystroke, and the result shows in
        // the Currently label.
        connect(m_NumberEdit, &QLineEdit::editingFinished, this, [this] { CheckRange(); });
        if (dialogId == kDialogNumber) {
            auto* unit = new QLabel(Q(m_Value.Unit()), this);
            unit->setObjectName("2508");
            row->addWidget(unit);
            m_Editors << unit;
            const struct {
                const char* Text;
                int Id;
                uint32_t Radix;
            } radios[] = {{"&HEX", 2510, 16}, {"&DEC", 2509, 10}, {"&BIN", 2511, 2}};
            for (const auto& radio : radios) {
                auto* button = new QRadioButton(radio.Text, this);
                button->setObjectName(QString::number(radio.Id));
                // The button for the value's current radix starts checked.
                button->setChecked(m_Value.Radix() == radio.Radix);
                m_RadixButtons.push_back({button, radio.Radix});
                const uint32_t radix = radio.Radix;
                connect(button, &QRadioButton::clicked, this, [this, radix] {
                    SetRadix(radix);
                    // After a radix change the edit takes focus with its text selected, ready to
                    // be retyped.
                    m_NumberEdit->setFocus();
                    m_NumberEdit->selectAll();
                });
                row->addWidget(button);
                m_Editors << button;
            }
        }
        layout->addLayout(row);
        if (dialogId == kDialogAddress) {
            layout->addWidget(new QLabel("Current memory map:", this));
            m_List = new QListWidget(this);
            m_List->setObjectName("2505");
            m_List->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
            ChipDefBase& chip = model.GetChipDef();
            const uint32_t kind = chip.GetFeatureOffsetKind(m_Value.Feature());
            char name[256];
            uint32_t address = 0;
            uint32_t size = 0;
            // Regions are listed until GetMemoryRegion returns false. The sizeless row is padded
            // with spaces so both row formats put the name at column 20 in the fixed font, as in
            // "00001000h-00000200h name".
            for (uint32_t i = 0; chip.GetMemoryRegion(kind, i, name, &address, &size); ++i) {
                char row[320];
                if (size != 0) {
                    std::snprintf(row, sizeof row, "%08Xh-%08Xh %s", address, size, name);
                } else {
                    std::snprintf(row, sizeof row, "%08Xh           %s", address, name);
                }
                auto* item = new QListWidgetItem(row, m_List);
                // The address is kept in the item, so picking a row writes it as eight upper-case
                // hex digits without the h: 0x1F00 becomes "00001F00".
                item->setData(Qt::UserRole, address);
            }
            connect(m_List, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
                if (item != nullptr) {
                    m_NumberEdit->setText(
                        QString("%1")
                            .arg(item->data(Qt::UserRole).toUInt(), 8, 16, QChar('0'))
                            .toUpper());
                }
            });
            layout->addWidget(m_List, 1);
            m_Editors << m_List;
        }
    } else if (dialogId == kDialogText) {
        m_TextEdit = new QLineEdit(this);
        m_TextEdit->setObjectName("2504");
        RefuseLineBreaks(m_TextEdit);
        m_TextEdit->setText(Q(m_Value.EditText()));
        layout->addWidget(m_TextEdit);
        m_Editors << m_TextEdit;
    } else {
        m_List = new QListWidget(this);
        m_List->setObjectName("2505");
        for (const std::string& row : m_Value.ListRows()) {
            m_List->addItem(Q(row));
        }
        m_List->setCurrentRow(m_Value.CurrentRow());
        // A double-click goes through this class's accept, so the choice is stored just as with
        // OK.
        connect(m_List, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
        layout->addWidget(m_List, 1);
        m_Editors << m_List;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The override button is not in m_Editors, so it stays usable while the editors are disabled;
    // it is shown only when the value has an override.
    m_OverrideButton = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    m_OverrideButton->setObjectName("2515");
    m_OverrideButton->setVisible(m_Value.HasOverride());
    connect(m_OverrideButton, &QPushButton::clicked, this, [this] {
        m_Value.ToggleOverride();
        UpdateOverride();
    });
    // QDialog::accept is virtual, so OK reaches the checking accept below instead of closing at
    // once.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    UpdateOverride();
    ShowCurrently();
    // Dialogs with a list start taller.
    resize(420, m_List != nullptr ? 300 : 120);
}

void FeatureValueDialog::ShowCurrently() {
    m_Currently->setText(Q(m_Value.CurrentlyText()));
    QPalette palette = m_Currently->palette();
    // A warning turns the label red; any other state sets it back to black.
    palette.setColor(QPalette::WindowText, m_Value.IsWarning() ? Qt::red : Qt::black);
    m_Currently->setPalette(palette);
}

void FeatureValueDialog::SetRadix(uint32_t radix) {
    m_NumberEdit->setText(Q(m_Value.ChangeRadix(m_NumberEdit->text().toStdString(), radix)));
    // A number that could not be converted keeps its radix: its button stays checked.
    for (const auto& [button, radix] : m_RadixButtons) {
        button->setChecked(radix == m_Value.Radix());
    }
    ShowCurrently();
}

void FeatureValueDialog::CheckRange() {
    m_Value.CheckValueRange(m_NumberEdit->text().toStdString());
    ShowCurrently();
}

void FeatureValueDialog::UpdateOverride() {
    // Without an override the button is hidden and nothing here changes.
    if (!m_Value.HasOverride()) {
        return;
    }
    m_OverrideButton->setText(Q(m_Value.OverrideLabel()));
    for (QWidget* editor : m_Editors) {
        editor->setEnabled(!m_Value.IsOverrideOn());
    }
}

void FeatureValueDialog::accept() {
    // The widgets present decide the check: the number edit for number and address dialogs, then
    // the text edit, otherwise the list row, which is always taken. A refused number or text beeps
    // and keeps the dialog open; a refused number also refreshes the Currently label.
    if (m_NumberEdit != nullptr) {
        if (!m_Value.AcceptNumber(m_NumberEdit->text().toStdString())) {
            ShowCurrently();
            Beep(BeepKind::Default);
            return;
        }
    } else if (m_TextEdit != nullptr) {
        if (!m_Value.AcceptText(m_TextEdit->text().toStdString())) {
            Beep(BeepKind::Default);
            return;
        }
    } else {
        m_Value.AcceptListRow(m_List->currentRow());
    }
    QDialog::accept();
}
