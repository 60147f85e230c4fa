/* The debug directory entry that moxlnk.exe fills in after linking: 28 bytes
   reserved in .rdata, found through this symbol of the COFF symbol table. */
__attribute__((section(".rdata$zzzmoxcv"), used)) const unsigned char mox_debug_directory[28] = {0};
