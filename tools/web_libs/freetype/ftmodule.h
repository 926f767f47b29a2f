/* The font modules of the web build's FreeType: TrueType outlines (the
 * game ships one TrueType font), its tables and names, the auto-hinter, and
 * both rasterisers. It replaces FreeType's own list, which opens every font
 * format FreeType knows; a module left out is never linked. */
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
