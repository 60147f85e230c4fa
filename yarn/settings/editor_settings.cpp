/*
 * Converts EditorSettings to and from the archive bytes of the ".cfg" file. The layout is a
 * version string, the editor font, the output font, the tab size, then the six options as i32s.
 * Encoding and decoding must list fields in the same order, since the archive holds no field
 * names. Decoding reads into a copy and assigns it only once every field has been read. A wrong
 * version or a throwing reader therefore leaves the caller's settings as they were.
 */
#include "yarn/settings/editor_settings.h"

#include "yarn/framework/archive.h"

namespace yarn {

namespace {

// The field order here must match readFont's order exactly.
void writeFont(fw::ArchiveWriter& out, const ledit::LogFont& font) {
    out.i32(font.height);
    out.i32(font.weight);
    out.u8(font.italic);
    out.u8(font.underline);
    out.u8(font.strikeOut);
    out.u8(font.charSet);
    out.u8(font.pitchAndFamily);
    out.string(font.faceName);
}

// The fields the file does not keep stay as they were.
void readFont(fw::ArchiveReader& in, ledit::LogFont& font) {
    font.height = in.i32();
    font.weight = in.i32();
    font.italic = in.u8();
    font.underline = in.u8();
    font.strikeOut = in.u8();
    font.charSet = in.u8();
    font.pitchAndFamily = in.u8();
    font.faceName = in.string();
}

} // namespace

std::string EncodeEditorSettings(const EditorSettings& settings) {
    fw::ArchiveWriter out;
    out.string(kEditorSettingsVersion);
    writeFont(out, settings.editorFont);
    writeFont(out, settings.outputFont);
    out.i32(settings.tabSize);
    for (std::int32_t option :
         {settings.saveBeforeRunningTools, settings.promptBeforeSaving, settings.wordWrap,
          settings.openLastProject, settings.reloadFiles, settings.autoArrange})
        out.i32(option);
    return out.bytes();
}

bool DecodeEditorSettings(std::string_view bytes, EditorSettings& settings) {
    fw::ArchiveReader in(bytes);
    if (in.string() != kEditorSettingsVersion)
        return false;
    // Reading into a copy means a throw partway through leaves `settings` untouched. Any fields
    // readFont does not set keep the caller's values.
    EditorSettings read = settings;
    readFont(in, read.editorFont);
    readFont(in, read.outputFont);
    read.tabSize = in.i32();
    for (std::int32_t* option :
         {&read.saveBeforeRunningTools, &read.promptBeforeSaving, &read.wordWrap,
          &read.openLastProject, &read.reloadFiles, &read.autoArrange})
        *option = in.i32();
    // A freshly read file counts as unchanged, so nothing is pending to save.
    read.changed = false;
    settings = read;
    return true;
}

} // namespace yarn
