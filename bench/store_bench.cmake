notara_add_bench(store_bench SOURCES store_bench.cpp LIBS notara_storage SQLite::SQLite3)
