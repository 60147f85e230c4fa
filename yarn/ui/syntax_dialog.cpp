/*
 * Builds the syntax colouring dialog over a private copy of the colouring settings, shown in four
 * lists: the file-type sets, the categories of the selected set, the keywords of the selected
 * category, and a fixed list of window colours. Selection cascades: picking a file type refills
 * the categories, and that refills the keywords and the colour previews, with each refill ending
 * in updateButtons. An in-place edit ends in editFinished, which passes it to the handler for its
 * list; the handler changes coloring_ and then refills. pending_ runs parallel to coloring_.sets,
 * so every set push or erase is matched by one on pending_.
 */
#include "yarn/ui/syntax_dialog.h"

#include "platform/qt/codepage.h"
#include "yarn/framework/messages.h"

#include <QAbstractItemDelegate>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace yarn {

namespace {

// Every visible label goes through here, turning the message text from the ANSI code page into a
// QString.
QString label(Msg id) {
    return platform::fromAnsi(Text(id));
}

// With auto-default off, a button that gets focus does not become the default button, so Enter
// while editing a list item does not press it.
QPushButton* button(Msg id, const char* name, QWidget* parent) {
    auto* made = new QPushButton(label(id), parent);
    made->setObjectName(QLatin1String(name));
    made->setAutoDefault(false);
    return made;
}

// Extended selection lets the delete buttons remove several entries at once; an in-place edit
// starts on a double-click or the platform edit key.
QListWidget* list(const char* name, QWidget* parent) {
    auto* made = new QListWidget(parent);
    made->setObjectName(QLatin1String(name));
    made->setSelectionMode(QAbstractItemView::ExtendedSelection);
    made->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    made->setMinimumWidth(200);
    return made;
}

// Auto-fill is needed for the palette's Window colour set by paint to be drawn as the swatch.
QFrame* preview(const char* name, QWidget* parent) {
    auto* made = new QFrame(parent);
    made->setObjectName(QLatin1String(name));
    made->setFrameStyle(QFrame::Box | QFrame::Plain);
    made->setAutoFillBackground(true);
    made->setMinimumSize(48, 20);
    return made;
}

// The colour keeps red in its lowest byte, green in the next and blue in the third; with no colour
// the swatch takes the parent's window colour and looks empty.
void paint(QFrame* frame, std::optional<ColorRef> colour) {
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window,
                     colour ? QColor(*colour & 0xFF, (*colour >> 8) & 0xFF, (*colour >> 16) & 0xFF)
                            : frame->parentWidget()->palette().color(QPalette::Window));
    frame->setPalette(palette);
}

// The edit triggers only take effect on items flagged editable, so every list entry is made
// through here.
QListWidgetItem* editableItem(const std::string& text, QListWidget* list) {
    auto* item = new QListWidgetItem(platform::fromAnsi(text), list);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

// "a;b;;c" as {"a", "b", "c"}.
std::vector<std::string> splitFileTypes(const std::string& text) {
    std::vector<std::string> types;
    std::size_t start = 0;
    // Using <= lets the piece after the last ';' be taken; an empty string gives one empty piece,
    // which is skipped, so the result is empty.
    while (start <= text.size()) {
        // find returns npos when there is no further ';', and clamping it to the size makes the
        // rest of the string the last piece.
        const std::size_t end = std::min(text.find(';', start), text.size());
        if (end > start)
            types.push_back(text.substr(start, end - start));
        // Tracing "a;b;;c": start 0 gives "a", start 2 gives "b", start 4 meets ';' at 4 and takes
        // nothing, start 5 gives "c", and start 7 ends the loop.
        start = end + 1;
    }
    return types;
}

// The order must match the pointer table in windowColour, because a row of the window-colour list
// indexes both.
const Msg kWindowColourNames[] = {Msg::NumberColour,
                                  Msg::CommentColour,
                                  Msg::QuotedTextColour,
                                  Msg::DefaultColour,
                                  Msg::BackgroundColour,
                                  Msg::SelectionBackgroundColour,
                                  Msg::SelectionForegroundColour};

} // namespace

SyntaxDialog::SyntaxDialog(const CSyntaxColoring& coloring, QWidget* parent)
    : QDialog(parent), coloring_(coloring), pending_(coloring.sets.size()) {
    setObjectName(QStringLiteral("SyntaxHilighting"));
    setWindowTitle(label(Msg::SyntaxTitle));
    fileTypes_ = list("FileTypes", this);
    categories_ = list("Categories", this);
    keywords_ = list("Keywords", this);
    windowColours_ = list("WindowColors", this);
    // The window-colour list is fixed: only one row at a time can be selected and no entry can be
    // edited, since its row only chooses which colour the button changes.
    windowColours_->setSelectionMode(QAbstractItemView::SingleSelection);
    windowColours_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (Msg name : kWindowColourNames)
        windowColours_->addItem(label(name));
    addFileType_ = button(Msg::AddButton, "AddFileType", this);
    delFileType_ = button(Msg::DelButton, "DelFileType", this);
    addCategory_ = button(Msg::AddButton, "AddCategory", this);
    delCategory_ = button(Msg::DelButton, "DelCategory", this);
    categoryColourButton_ = button(Msg::SetCategoryColorButton, "CategoryColor", this);
    addKeyword_ = button(Msg::AddButton, "AddKeyword", this);
    delKeyword_ = button(Msg::DelButton, "DelKeyword", this);
    windowColourButton_ = button(Msg::SetWindowColorButton, "WindowColor", this);
    categoryPreview_ = preview("CategoryPreview", this);
    windowPreview_ = preview("WindowPreview", this);

    auto* grid = new QGridLayout;
    // Each column is a heading in grid row 0, its list in row 1 and its buttons in row 2; the
    // buddy sends the heading's shortcut to the list.
    auto column = [&](int at, Msg title, QListWidget* entries, std::vector<QWidget*> below) {
        auto* heading = new QLabel(label(title), this);
        heading->setBuddy(entries);
        grid->addWidget(heading, 0, at);
        grid->addWidget(entries, 1, at);
        auto* row = new QHBoxLayout;
        for (QWidget* widget : below)
            row->addWidget(widget);
        grid->addLayout(row, 2, at);
    };
    column(0, Msg::FileTypesLabel, fileTypes_, {addFileType_, delFileType_});
    column(1, Msg::CategoriesLabel, categories_,
           {addCategory_, delCategory_, categoryColourButton_, categoryPreview_});
    column(2, Msg::KeywordsLabel, keywords_, {addKeyword_, delKeyword_});
    column(3, Msg::WindowColorsLabel, windowColours_, {windowColourButton_, windowPreview_});
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    connect(addFileType_, &QPushButton::clicked, this, [this] { addEntry(fileTypes_); });
    connect(addCategory_, &QPushButton::clicked, this, [this] { addEntry(categories_); });
    connect(addKeyword_, &QPushButton::clicked, this, [this] { addEntry(keywords_); });
    connect(delFileType_, &QPushButton::clicked, this, &SyntaxDialog::deleteFileTypes);
    connect(delCategory_, &QPushButton::clicked, this, &SyntaxDialog::deleteCategories);
    connect(delKeyword_, &QPushButton::clicked, this, &SyntaxDialog::deleteKeywords);
    connect(categoryColourButton_, &QPushButton::clicked, this, &SyntaxDialog::setCategoryColour);
    connect(windowColourButton_, &QPushButton::clicked, this, &SyntaxDialog::setWindowColour);
    // The delegate's closeEditor fires when an in-place edit ends, whether or not it was
    // committed, so editFinished sees every edit, including a new entry left as it came.
    for (QListWidget* entries : {fileTypes_, categories_, keywords_})
        connect(entries->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
                [this, entries] { editFinished(entries); });
    // A new file-type selection clears the category selection, and fillCategories goes on to
    // refill the keywords and previews.
    connect(fileTypes_, &QListWidget::itemSelectionChanged, this, [this] { fillCategories({}); });
    connect(categories_, &QListWidget::itemSelectionChanged, this, [this] {
        fillKeywords();
        showColours();
    });
    connect(keywords_, &QListWidget::itemSelectionChanged, this, &SyntaxDialog::updateButtons);
    connect(windowColours_, &QListWidget::itemSelectionChanged, this, &SyntaxDialog::showColours);
    // The first set starts out selected when there is one; -1 selects nothing.
    fillFileTypes(coloring_.sets.empty() ? -1 : 0);
}

// Only a single selection counts; a row past the sets is the new entry that addEntry added and
// that is not yet committed, so it gives null.
CSyntaxSet* SyntaxDialog::selectedSet() {
    const QList<QListWidgetItem*> selected = fileTypes_->selectedItems();
    if (selected.size() != 1)
        return nullptr;
    const int row = fileTypes_->row(selected.front());
    return row < static_cast<int>(coloring_.sets.size()) ? &coloring_.sets[row] : nullptr;
}

// Like selectedSet, this reads through shownCategories_, so the new entry still being edited gives
// no category.
std::optional<std::string> SyntaxDialog::selectedCategory() const {
    const QList<QListWidgetItem*> selected = categories_->selectedItems();
    if (selected.size() != 1)
        return std::nullopt;
    const auto row = static_cast<std::size_t>(categories_->row(selected.front()));
    if (row >= shownCategories_.size())
        return std::nullopt;
    return shownCategories_[row];
}

std::vector<std::string> SyntaxDialog::selectedTexts(const QListWidget* entries) const {
    std::vector<std::string> texts;
    for (const QListWidgetItem* item : entries->selectedItems())
        texts.push_back(platform::toAnsi(item->text()));
    return texts;
}

// Names from the set's keywords come first, then the pending ones not already among them; set
// points into coloring_.sets, so set - data() is its index into pending_.
std::vector<std::string> SyntaxDialog::categoriesOfSelectedSet() {
    CSyntaxSet* set = selectedSet();
    if (!set)
        return {};
    std::vector<std::string> names = set->categories();
    for (const auto& [name, colour] :
         pending_[static_cast<std::size_t>(set - coloring_.sets.data())])
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    return names;
}

// A colour found in the set comes before a pending one; without a selected set there is no colour
// at all.
std::optional<ColorRef> SyntaxDialog::categoryColour(const std::string& category) {
    CSyntaxSet* set = selectedSet();
    if (!set)
        return std::nullopt;
    if (const ColorRef* colour = set->categoryColour(category))
        return *colour;
    for (const auto& [name, colour] :
         pending_[static_cast<std::size_t>(set - coloring_.sets.data())])
        if (name == category)
            return colour;
    return std::nullopt;
}

// Returns a reference into coloring_ so setWindowColour can write the chosen colour back; row
// follows kWindowColourNames.
ColorRef& SyntaxDialog::windowColour(int row) {
    ColorRef* colours[] = {&coloring_.number,
                           &coloring_.comment,
                           &coloring_.quotedText,
                           &coloring_.defaultColour,
                           &coloring_.background,
                           &coloring_.selectionBackground,
                           &coloring_.selectionForeground};
    return *colours[row];
}

void SyntaxDialog::fillFileTypes(int select) {
    // Blocking signals keeps clear and setCurrentRow from firing itemSelectionChanged; the refill
    // below is run once, explicitly.
    const QSignalBlocker blocker(fileTypes_);
    fileTypes_->clear();
    for (const CSyntaxSet& set : coloring_.sets)
        editableItem(set.fileTypeText(), fileTypes_);
    if (select >= 0 && select < fileTypes_->count())
        fileTypes_->setCurrentRow(select);
    fillCategories({});
}

// An empty select, or one not among the shown names, leaves no category selected; shownCategories_
// keeps the labels so that a later rename knows the old name.
void SyntaxDialog::fillCategories(const std::string& select) {
    const QSignalBlocker blocker(categories_);
    categories_->clear();
    shownCategories_ = categoriesOfSelectedSet();
    for (const std::string& name : shownCategories_)
        editableItem(name, categories_);
    const auto found = std::find(shownCategories_.begin(), shownCategories_.end(), select);
    if (!select.empty() && found != shownCategories_.end())
        categories_->setCurrentRow(static_cast<int>(found - shownCategories_.begin()));
    fillKeywords();
    showColours();
}

// Keywords are listed only when both a set and a single category are selected; otherwise the list
// stays empty.
void SyntaxDialog::fillKeywords() {
    const QSignalBlocker blocker(keywords_);
    keywords_->clear();
    shownKeywords_.clear();
    const std::optional<std::string> category = selectedCategory();
    if (CSyntaxSet* set = selectedSet(); set && category)
        shownKeywords_ = set->keywordsOf(*category);
    for (const std::string& keyword : shownKeywords_)
        editableItem(keyword, keywords_);
    updateButtons();
}

void SyntaxDialog::showColours() {
    const std::optional<std::string> category = selectedCategory();
    paint(categoryPreview_, category ? categoryColour(*category) : std::nullopt);
    const int row = windowColours_->currentRow();
    paint(windowPreview_, row >= 0 ? std::optional<ColorRef>(windowColour(row)) : std::nullopt);
    updateButtons();
}

// Deleting file types needs only a selection, but the category buttons need a committed set and
// the keyword buttons need a committed category.
void SyntaxDialog::updateButtons() {
    const bool setSelected = selectedSet() != nullptr;
    const bool categorySelected = selectedCategory().has_value();
    delFileType_->setEnabled(!fileTypes_->selectedItems().isEmpty());
    addCategory_->setEnabled(setSelected);
    delCategory_->setEnabled(setSelected && !categories_->selectedItems().isEmpty());
    addKeyword_->setEnabled(categorySelected);
    delKeyword_->setEnabled(categorySelected && !keywords_->selectedItems().isEmpty());
}

// Only one new entry can exist at a time; added_ marks it so editFinished treats its edit as an
// addition.
void SyntaxDialog::addEntry(QListWidget* entries) {
    if (added_)
        return;
    added_ = editableItem(std::string(Text(Msg::NewEntry)), entries);
    entries->setCurrentItem(added_);
    entries->editItem(added_);
}

void SyntaxDialog::editFinished(QListWidget* entries) {
    QListWidgetItem* item = entries->currentItem();
    if (!item)
        return;
    const int row = entries->row(item);
    std::string text = platform::toAnsi(item->text());
    const bool added = item == added_;
    // added_ is cleared before the handler runs, because the refill it starts deletes the item.
    added_ = nullptr;
    // A new entry left as it came is no entry.
    if (added && (text.empty() || text == Text(Msg::NewEntry)))
        text.clear();
    // A row of -1 tells the handler that the text is a new entry and not a rename.
    if (entries == fileTypes_)
        fileTypeEdited(added ? -1 : row, text);
    else if (entries == categories_)
        categoryEdited(added ? -1 : row, text);
    else
        keywordEdited(added ? -1 : row, text);
}

// For "e;ge" as a new entry, a set named "e;ge" with the types {"e", "ge"} is appended and
// selected; text with no types adds nothing, and the refill drops the new item.
void SyntaxDialog::fileTypeEdited(int row, const std::string& text) {
    const std::vector<std::string> types = splitFileTypes(text);
    if (row < 0 && !types.empty()) {
        CSyntaxSet set;
        set.name = text;
        set.fileTypes = types;
        coloring_.sets.push_back(std::move(set));
        pending_.emplace_back();
        row = static_cast<int>(coloring_.sets.size()) - 1;
    } else if (row >= 0 && !types.empty()) {
        coloring_.sets[static_cast<std::size_t>(row)].fileTypes = types;
    }
    fillFileTypes(row);
}

void SyntaxDialog::categoryEdited(int row, const std::string& text) {
    CSyntaxSet* set = selectedSet();
    // Without a set or with empty text nothing changes, and the refill drops a new entry or puts
    // back the old label.
    if (!set || text.empty()) {
        fillCategories(selectedCategory().value_or(std::string()));
        return;
    }
    auto& pending = pending_[static_cast<std::size_t>(set - coloring_.sets.data())];
    if (row < 0) {
        // A new category with keywords yet to come goes into pending with the default colour,
        // unless a category of that name is already shown.
        const std::vector<std::string> known = categoriesOfSelectedSet();
        if (std::find(known.begin(), known.end(), text) == known.end())
            pending.emplace_back(text, coloring_.defaultColour);
    } else {
        // A rename moves every keyword of the old category to the new name and renames its pending
        // entry as well, so the category keeps its place and colour.
        const std::string before = shownCategories_[static_cast<std::size_t>(row)];
        for (const std::string& keyword : set->keywordsOf(before))
            set->keywordCategories.set(keyword, text);
        for (auto& [name, colour] : pending)
            if (name == before)
                name = text;
    }
    fillCategories(text);
}

void SyntaxDialog::keywordEdited(int row, const std::string& text) {
    CSyntaxSet* set = selectedSet();
    const std::optional<std::string> category = selectedCategory();
    if (set && category && !text.empty()) {
        // A new keyword takes its category's colour, which may still come from pending, or the
        // default colour if the category has none.
        ColorRef colour = categoryColour(*category).value_or(coloring_.defaultColour);
        if (row >= 0) {
            const std::string before = shownKeywords_[static_cast<std::size_t>(row)];
            // An edit that changed nothing only refills, keeping the category selected.
            if (before == text) {
                fillCategories(*category);
                return;
            }
            // A renamed keyword keeps its own colour, and its old name leaves both maps.
            if (const ColorRef* old = set->keywordColours.find(before))
                colour = *old;
            set->keywordColours.erase(before);
            set->keywordCategories.erase(before);
        }
        set->keywordColours.set(text, colour);
        set->keywordCategories.set(text, *category);
        // The category now has a keyword, so the set carries it and its pending entry is dropped;
        // its colour is already in the keyword.
        auto& pending = pending_[static_cast<std::size_t>(set - coloring_.sets.data())];
        std::erase_if(pending,
                      [&](const PendingCategory& entry) { return entry.first == *category; });
    }
    fillCategories(category.value_or(std::string()));
}

void SyntaxDialog::deleteFileTypes() {
    std::vector<int> rows;
    for (const QListWidgetItem* item : fileTypes_->selectedItems())
        rows.push_back(fileTypes_->row(item));
    // Erasing from the highest row down keeps the rows still to come valid; the row of an
    // uncommitted new entry lies past the sets and is skipped.
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows) {
        if (row >= static_cast<int>(coloring_.sets.size()))
            continue;
        coloring_.sets.erase(coloring_.sets.begin() + row);
        // pending_ is erased at the same row so that it stays parallel to the sets.
        pending_.erase(pending_.begin() + row);
    }
    fillFileTypes(-1);
}

void SyntaxDialog::deleteCategories() {
    CSyntaxSet* set = selectedSet();
    if (!set) {
        ShowMessage(Text(Msg::FileTypeNotSelected));
        return;
    }
    auto& pending = pending_[static_cast<std::size_t>(set - coloring_.sets.data())];
    // A category exists only through its keywords and pending entry, so removing those from both
    // maps and from pending removes the category.
    for (const std::string& category : selectedTexts(categories_)) {
        for (const std::string& keyword : set->keywordsOf(category)) {
            set->keywordColours.erase(keyword);
            set->keywordCategories.erase(keyword);
        }
        std::erase_if(pending,
                      [&](const PendingCategory& entry) { return entry.first == category; });
    }
    fillCategories({});
}

void SyntaxDialog::deleteKeywords() {
    CSyntaxSet* set = selectedSet();
    const std::optional<std::string> category = selectedCategory();
    if (!set || !category)
        return;
    // Out of both maps: a deleted keyword neither colours text nor shows in its category.
    for (const std::string& keyword : selectedTexts(keywords_)) {
        set->keywordColours.erase(keyword);
        set->keywordCategories.erase(keyword);
    }
    fillCategories(*category);
}

void SyntaxDialog::setCategoryColour() {
    CSyntaxSet* set = selectedSet();
    if (!set) {
        ShowMessage(Text(Msg::FileTypeNotSelected));
        return;
    }
    const std::optional<std::string> category = selectedCategory();
    if (!category) {
        ShowMessage(Text(Msg::CategoryNotSelected));
        return;
    }
    // The chooser starts at the current category colour; cancelling it changes nothing.
    const std::optional<std::uint32_t> chosen = platform::ui().chooseColor(
        Text(Msg::ColourTitle), categoryColour(*category).value_or(coloring_.defaultColour));
    if (!chosen)
        return;
    // The colour is given to every keyword of the category, and to its pending entry for keywords
    // added later.
    for (const std::string& keyword : set->keywordsOf(*category))
        set->keywordColours.set(keyword, *chosen);
    for (auto& [name, colour] : pending_[static_cast<std::size_t>(set - coloring_.sets.data())])
        if (name == *category)
            colour = *chosen;
    showColours();
}

void SyntaxDialog::setWindowColour() {
    const int row = windowColours_->currentRow();
    // With no window-colour row current the button does nothing; the colour is written straight
    // into coloring_ through windowColour's reference.
    if (row < 0)
        return;
    if (const auto chosen = platform::ui().chooseColor(Text(Msg::ColourTitle), windowColour(row)))
        windowColour(row) = *chosen;
    showColours();
}

} // namespace yarn
