# The enclosure page decoders: SES-2 diagnostic pages through the page setters,
# the element tree, slot mapping, control pages and configuration XML; SAF-TE
# configuration and status pages.
stor_add_fuzzer(ses_pages SOURCES ${CMAKE_CURRENT_LIST_DIR}/SesPagesFuzz.cpp LIBS kelvane_static)
