// The CMS as the IDE's project uses it: the context of the current project, and
// Put and Get of one file by its path.
//
// Put and Get work on a name in the current directory: these run them in the
// file's directory and set the IDE's current directory back afterwards, whatever
// the outcome. Failures are reported by the operations themselves (error box,
// CMS messages window, CMS log).
#pragma once

#include "cms/admin.h"
#include "cms/get.h"
#include "cms/put.h"

#include <string>

namespace scrib {

// The current project's CMS directory (without a project: "CMS" in the current
// directory), its user name (ResolveCmsUserName; a name the user typed is kept
// for the project) and its option words.
cms::CmsContext ProjectCmsContext();

// The CMS user: `configured` (the project's), else `system` (the login name);
// when both are empty and `mayAsk`, the first word typed in the box "CMS login"
// / "Your name?", normalised. Empty when none is known.
std::string ResolveCmsUserName(const std::string& configured, const std::string& system,
                               bool mayAsk);

// The request flags the project's options give the dialogs' boxes at first.
unsigned DefaultPutFlags();
unsigned DefaultGetFlags();

// Stores `path` as a new revision; a stored file joins the project's files.
// Returns 1 for success, 0 otherwise (as CmsPut).
int PutProjectFile(const std::string& path, cms::PutRequest request);

// Gets a revision into `path` (or into request.outputFile); returns 1 for
// success, 0 otherwise (as CmsGet).
int GetProjectFile(const std::string& path, cms::GetRequest request);

// Changes the archive of `path` (a lock, the default branch, ...); returns 1
// for success, 0 otherwise (as CmsAdmin).
int AdministerProjectFile(const std::string& path, cms::AdminRequest request);

// The first revision of a file of a new project that uses the CMS: kept in
// place and locked for the user, without messages.
int PutFirstRevision(const std::string& path);

} // namespace scrib
