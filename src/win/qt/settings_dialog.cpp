// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/qt/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

#include <algorithm>
#include <functional>

#include "win/qt/mnemonics.h"
#include "win/qt/qt_text.h"

namespace {

// Room a window manager's title bar takes besides the title: its buttons
// and margins.
constexpr int kTitleBarChrome = 140;

// Makes the editor of one setting and returns how to read its value back.
// Every label gets a mnemonic not taken by an earlier one.
std::function<int()> AddEditor(QDialog& dialog, QFormLayout& form, const ExporterSetting& setting,
                               QString& taken) {
    const QString name = QtText(setting.key);
    // Shared by the choice and number rows; the buddy makes the label's mnemonic move the focus to
    // the field.
    auto addRow = [&](QWidget* field) {
        auto* label = new QLabel(WithMnemonic(FieldLabel(QtText(setting.label)), taken), &dialog);
        label->setBuddy(field);
        form.addRow(label, field);
    };
    switch (setting.kind) {
        case ExporterSetting::Kind::kChoice: {
            auto* box = new QComboBox(&dialog);
            box->setObjectName(name);
            box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            for (const std::string& choice : setting.choices) box->addItem(QtText(choice));
            // An index outside the list moves to its nearest end: with 3 choices, 7 selects 2 and
            // -1 selects 0. An empty list must skip this, as the clamp's upper bound would be -1,
            // below its lower one; the box then reads back as -1.
            if (!setting.choices.empty())
                box->setCurrentIndex(std::clamp(setting.value, 0, int(setting.choices.size()) - 1));
            addRow(box);
            return [box] { return box->currentIndex(); };
        }
        case ExporterSetting::Kind::kNumber: {
            auto* box = new QSpinBox(&dialog);
            box->setObjectName(name);
            // The range goes in before the value, because setValue clips to the range in force, 0
            // to 99 by default. A maximum below the minimum collapses the range: 5 and 2 give 5 to
            // 5.
            box->setRange(setting.minimum, std::max(setting.minimum, setting.maximum));
            box->setValue(setting.value);
            addRow(box);
            return [box] { return box->value(); };
        }
        case ExporterSetting::Kind::kFlag: {
            // A switch's label is its own text, with no colon.
            auto* box =
                new QCheckBox(WithMnemonic(QtText(setting.label).trimmed(), taken), &dialog);
            box->setObjectName(name);
            // Any value but 0 counts as on, and it reads back as 1: a stored 5 comes back as 1
            // after OK.
            box->setChecked(setting.value != 0);
            form.addRow(QString(), box);
            return [box] { return box->isChecked() ? 1 : 0; };
        }
    }
    // A kind with no editor gets no row, but its value still passes through, so later values keep
    // their places.
    return [value = setting.value] { return value; };
}

}  // namespace

ExporterSettingsReply RunExporterSettingsDialog(QWidget* parent,
                                                const ExporterSettingsQuestion& question) {
    QDialog dialog(parent);
    dialog.setObjectName("settingsDialog");
    dialog.setWindowTitle(QObject::tr("%1 Settings").arg(QtText(question.exporterName)));
    auto* form = new QFormLayout(&dialog);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    std::vector<std::function<int()>> readers;
    // Grows from row to row, so that the settings' mnemonics stay apart.
    QString taken;
    for (const ExporterSetting& setting : question.settings)
        readers.push_back(AddEditor(dialog, *form, setting, taken));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->setObjectName("buttons");
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Wide enough that a title bar shows the whole title.
    // (Title bars often set their title in bold.)
    QFont titleFont = dialog.font();
    titleFont.setBold(true);
    const int titleWidth =
        QFontMetrics(titleFont).horizontalAdvance(dialog.windowTitle()) + kTitleBarChrome;
    const QSize hint = dialog.sizeHint();
    // The wider one wins: a title 200 pixels wide needs 340, so a form that asks for 300 is
    // widened to 340.
    dialog.resize(std::max(hint.width(), titleWidth), hint.height());
    ExporterSettingsReply reply;
    // After Cancel or Esc the reply goes back as it was constructed, and no reader runs.
    if (dialog.exec() != QDialog::Accepted) return reply;
    reply.confirmed = true;
    for (const auto& read : readers) reply.values.push_back(read());
    return reply;
}
