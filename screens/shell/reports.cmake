# The reports, their ring and client rows, and a client's documents.
list(APPEND quorvel_shell_sources
    ReportScreens.cpp
)
