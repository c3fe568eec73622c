// The reason phrases of the HTTP status codes, shared by the link's listener for the main unit
// and the browser editor; each keeps its own list of the codes it answers with.
#pragma once

// The status text of a code ("404 Not Found"); nullptr for a code without a phrase here.
const char* HttpStatusText(int code);
