// The command ids of the menus, keys and external programs. Search for a name
// here to find who registers its handler (CommandRegistry::add).
#pragma once

namespace scrib::cmd {

// Debugger (the debugger area registers these).
inline constexpr int StopDebugging = 100;
// Restart and Break have NoDocument rows without keys in the built-in table, so they are allowed
// with no document open.
inline constexpr int Restart = 210;
inline constexpr int Break = 220;
// The debugger table gives function keys to Breakpoint (F2), RunToCursor (F7), Execute (F5),
// StepIn (F8), SameLevel (F4) and StepOut (F9). While debugging, it is searched before the main
// table.
inline constexpr int Breakpoint = 300;
inline constexpr int RunToCursor = 330;
inline constexpr int Execute = 340;
inline constexpr int StepIn = 350;
inline constexpr int SameLevel = 360;
inline constexpr int EditBreakpoints = 370;
inline constexpr int DebuggerWindowFirst = 400;
inline constexpr int Cpu = 500;
inline constexpr int Stack = 510;
inline constexpr int Memory = 540;
inline constexpr int MachineInstructions = 550;
// The memory display options from 560 to 660, DebuggerWindowFirst, ShowC, ShowEiffelSource,
// SetNextStatement, SourceAnnotation and CodeBytes have no rows in the built-in table. The
// dispatcher's document check therefore lets them through in any document state.
inline constexpr int MemoryBase16 = 560;
inline constexpr int MemoryBase10 = 620;
inline constexpr int MemoryBytes = 630;
inline constexpr int MemoryShorts = 640;
inline constexpr int MemoryLongs = 650;
inline constexpr int EvaluateWord = 660;
inline constexpr int StepOut = 670;
inline constexpr int ShowC = 680;
inline constexpr int ShowEiffelSource = 690;
// The ids from 3004 to 3040 still fit the 12-bit command field of a table entry; AttachToProcess
// has a row appended at the end of the built-in list.
inline constexpr int SetNextStatement = 3004;
inline constexpr int SourceAnnotation = 3005;
inline constexpr int CodeBytes = 3006;
inline constexpr int InsertWatch = 3007;
inline constexpr int DeleteWatch = 3008;
inline constexpr int EvaluateSymbol = 3009;
inline constexpr int Watches = 3010;
inline constexpr int AttachToProcess = 3040;
// Its number lies among the File menu ids, but it has a NoDocument row in the debugger part of the
// built-in table.
inline constexpr int ProgramInfo = 1146;

// File menu.
inline constexpr int New = 1101;
inline constexpr int Open = 1102;
inline constexpr int Save = 1103;
inline constexpr int SaveAs = 1104;
inline constexpr int Print = 1105;
// Alt+X is the only Alt binding with a letter in the built-in table, so commandForMenuChar with
// 'x' or 'X' returns Quit.
inline constexpr int Quit = 1106;
inline constexpr int About = 1107;
// Bound to Ctrl+F4; when typed as a key text, ReadKeyText reports that combination as
// UsedBySystem.
inline constexpr int Close = 1109;
inline constexpr int OpenAlso = 1127;
inline constexpr int CloseAll = 1128;
inline constexpr int InsertFile = 1139;
inline constexpr int Reload = 1151;
inline constexpr int SaveAll = 1167;
inline constexpr int OpenBinary = 1200;
inline constexpr int RecentlyClosedFirst = 1214;
// Four ids, 1214 to 1217; the built-in table lists First, First + 1, First + 2 and Last, each with
// NoDocument.
inline constexpr int RecentlyClosedLast = 1217;

// Edit menu.
inline constexpr int Undo = 1110;
// Cut, Copy, Paste and Undo each have two rows; keyEntry returns the first (Ctrl+X, Ctrl+C,
// Ctrl+V, Ctrl+Z), which becomes the key text shown on the menu item.
inline constexpr int Cut = 1111;
inline constexpr int Copy = 1112;
inline constexpr int Paste = 1113;
inline constexpr int CopyToFile = 1126;
inline constexpr int MarkBlock = 1170;
inline constexpr int FunctionDescription = 1176;
inline constexpr int ShowChanges = 1177;
inline constexpr int Reformat = 1178;
inline constexpr int FileDescription = 1183;
inline constexpr int SpacesToTabs = 1189;
inline constexpr int TabsToSpaces = 1190;
inline constexpr int Recenter = 1191;
inline constexpr int CopyFunction = 1201;
inline constexpr int KeyboardTemplates = 1213;
inline constexpr int Level = 1220;
inline constexpr int CustomizeKeyboard = 1248;

// Search menu.
inline constexpr int FindNext = 1135;
inline constexpr int FindPrevious = 1136;
// Bound to Ctrl+F, placed after FindInFiles' Ctrl+Shift+F so that the wider combination is not
// taken by this row.
inline constexpr int Find = 1137;
inline constexpr int Replace = 1120;
inline constexpr int GotoTop = 1121;
inline constexpr int GotoEnd = 1122;
inline constexpr int GotoLine = 1123;
inline constexpr int BookmarkSet = 1142;
inline constexpr int BookmarkGoto = 1143;
inline constexpr int BookmarkGotoNext = 1144;
inline constexpr int BookmarkDelete = 1145;
inline constexpr int FindInFiles = 1150;
// Bare F8 with no flags matches only unmodified F8; Ctrl+F8 goes to SymbolUsage.
inline constexpr int SearchDefinition = 1158;
inline constexpr int FunctionsList = 1168;
inline constexpr int StructuresList = 1175;
inline constexpr int IdLine = 1182;
inline constexpr int IdentifyFile = 1184;
inline constexpr int SearchFunction = 1185;
inline constexpr int SymbolUsage = 1204;
inline constexpr int NextFunction = 1209;
inline constexpr int PreviousFunction = 1210;

// Window and Help menus.
inline constexpr int Statistics = 1130;
inline constexpr int Cascade = 1131;
inline constexpr int Tile = 1132;
inline constexpr int ArrangeIcons = 1133;
inline constexpr int Disposition = 1254;
inline constexpr int Version = 1291;
// Above 4095 it cannot be stored in an entry: MakeCommandEntry would keep 14000 & 0xFFF = 1712.
inline constexpr int HelpIndex = 14000;

// Project menu.
inline constexpr int ProjectConfiguration = 1119;
inline constexpr int ProjectCreate = 1229;
inline constexpr int ProjectOpen = 1225;
inline constexpr int ProjectClose = 1198;
inline constexpr int ProjectErase = 1246;
inline constexpr int ProjectFiles = 1231;
inline constexpr int ProjectExport = 1274;
inline constexpr int ProjectImport = 1275;
inline constexpr int OpenAllFiles = 1276;
inline constexpr int ProjectOutline = 1262;

// Compiler menu.
inline constexpr int Make = 1156;
inline constexpr int ShowResults = 1192;
inline constexpr int Link = 1271;
inline constexpr int GenerateMakefile = 1267;
inline constexpr int RebuildAll = 1270;
inline constexpr int StartDebugger = 1268;
inline constexpr int MakeArguments = 1245;
inline constexpr int Clean = 1273;
inline constexpr int CompileFile = 1290;
// Its Ctrl+F5 row comes before Execute's F5 row, which would also match Ctrl+F5.
inline constexpr int ExecuteProgram = 1295;

// Utils menu and its Analysis submenu.
inline constexpr int ExecuteDialog = 1124;
inline constexpr int Diff = 1161;
inline constexpr int Profiler = 1250;
inline constexpr int ApplyPatch = 1251;
inline constexpr int ObjXref = 1257;
inline constexpr int FunctionTree = 1195;
inline constexpr int GenerateHelp = 1169;
inline constexpr int Strings = 1219;
inline constexpr int FileMetrics = 1179;
inline constexpr int FunctionMetrics = 1180;
inline constexpr int WritePrototypes = 1181;
inline constexpr int BrowseFunctions = 1174;
inline constexpr int ShowGlobals = 1193;
inline constexpr int Locals = 1187;
inline constexpr int FileRelations = 1194;
inline constexpr int Audit = 1203;
inline constexpr int ExecutableStats = 1297;
inline constexpr int FunctionSizeStats = 1298;
inline constexpr int UtilityFirst = 1300;
// Twelve ids, 1300 to 1311, with no rows in the built-in table; CommandRegistry::addRange can give
// them one handler that reads call.id.
inline constexpr int UtilityLast = 1311;

// Versions menu.
inline constexpr int CmsGet = 1222;
inline constexpr int CmsGetAll = 1223;
inline constexpr int CmsPut = 1224;
inline constexpr int CmsPutAll = 1226;
inline constexpr int CmsChangeLocks = 1227;
inline constexpr int CmsSeeLocks = 1228;
inline constexpr int CmsDifferences = 1230;
inline constexpr int CmsFunctionHistory = 1232;
inline constexpr int CmsRevisions = 1233;
inline constexpr int CmsSeeLog = 1234;
inline constexpr int CmsDefaults = 1235;
inline constexpr int CmsErase = 1236;
inline constexpr int CmsQuery = 1237;
inline constexpr int CmsSeeOperations = 1238;
inline constexpr int CmsSaveRelease = 1239;
inline constexpr int CmsGetRelease = 1240;
inline constexpr int CmsShowRelease = 1241;

// Resources menu (the outside resource editor).
inline constexpr int ResourceOpen = 1265;
inline constexpr int ResourceNew = 1450;
inline constexpr int ResourceSave = 1253;
inline constexpr int ResourceSaveAs = 1260;
inline constexpr int ResourceNewDialog = 1453;
inline constexpr int ResourceNewMenu = 1454;
inline constexpr int ResourceNewStringTable = 1455;
inline constexpr int ResourceNewIcon = 1456;
inline constexpr int ResourceNewCursor = 1457;
inline constexpr int ResourceTest = 1263;
inline constexpr int ResourceProperties = 1261;
inline constexpr int ResourceAlignFirst = 7040;
// These and ResourceGrid exceed 4095: 7040 would be stored as 7040 & 0xFFF = 2944.
inline constexpr int ResourceAlignLast = 7053;
inline constexpr int ResourceGrid = 7066;
inline constexpr int ResourceClose = 1459;

// Commands without a menu item.
inline constexpr int ExtendDown = 1115;
inline constexpr int GotoMatching = 1116;
// Its row has NoDocument, so a file can be opened by name with no document open.
inline constexpr int OpenNamedFile = 1117; // carries the file name
inline constexpr int Properties = 1118;
inline constexpr int ExtendUp = 1153;
inline constexpr int ExtendRight = 1154;
inline constexpr int ExtendLeft = 1155;
inline constexpr int WordRight = 1163;
inline constexpr int WordLeft = 1164;
inline constexpr int ExtendWordRight = 1165;
inline constexpr int ExtendToTextStart = 1171;
inline constexpr int ExtendToTextEnd = 1172;
// Its row has no flags, so dispatch runs it only with an open or untitled document.
inline constexpr int GotoLineNumber = 1186; // carries the line number
inline constexpr int ExtendToLineEnd = 1188;
inline constexpr int ExtendToLineStart = 1199;
inline constexpr int ExtendPageUp = 1211;
inline constexpr int ExtendPageDown = 1212;
inline constexpr int HelpLookup = 1258;
inline constexpr int ExtendWordLeft = 1272;
// It has no table row, so the document check never refuses it.
inline constexpr int Completion = 1280; // 0x500
inline constexpr int InsertTemplate = 1400;

// Sent by other programs through the instance channel.
inline constexpr int ExternalOpenFile = 3501;
inline constexpr int ExternalAddFunction = 3502;
inline constexpr int ExternalClientSize = 3503;

} // namespace scrib::cmd
