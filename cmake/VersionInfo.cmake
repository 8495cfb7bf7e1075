# Embeds the program's version information into an executable (filled in by the version reader work).
function(vz_embed_version target)
endfunction()
