// The requests whose answers are this folder's tables: the tree and the
// file lists.
#pragma once

// Puts their handlers in the request server's table.
void register_listing_handlers();
